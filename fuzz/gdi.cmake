add_fuzz_target(bmp_decoder_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder_fuzz.cpp
  LIBRARIES winport)
if(EXISTS ${BMPSUITE_DIR})
  add_test(NAME bmp_decoder_fuzz_replay COMMAND bmp_decoder_fuzz ${BMPSUITE_DIR})
endif()
