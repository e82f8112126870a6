# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): where the BMP suite is missing, says so
# under ctest's summary, whose list of skipped tests gives no reasons.
if(NOT IS_DIRECTORY "${BMPSUITE_DIR}")
  message("No BMP suite at ${BMPSUITE_DIR}: the 7 tests that read it skip (BmpSuite.*, "
          "StripCorpus.*, MovieCorpus.*, bmp_decoder_fuzz_replay). README.md, \"The BMP suite\", "
          "says where it comes from and where it goes.")
endif()
