# The BMP decoder, over memory. Its replay runs over the public BMP corpus.
add_fuzz_target(bmp_decoder_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder_fuzz.cpp
  LIBRARIES winport)
add_corpus_replay(bmp_decoder_fuzz_replay bmp_decoder_fuzz ${BMPSUITE_DIR})
if(EXISTS ${BMPSUITE_DIR})
  # The suite's good files hold RLE8 and RLE4 pictures.
  add_fuzz_coverage_check(bmp_decoder_fuzz_instrumented bmp_decoder_fuzz
    "winport::DecodeRlePixels" ${BMPSUITE_DIR}/g)
endif()
