# The AVI file library: the AVIFile calls, the movies they write, and the reader.
set(AVIFILE_TEST_TEMP ${CMAKE_CURRENT_BINARY_DIR}/avifile_tmp)

add_executable(avifile_tests
  ${CMAKE_CURRENT_LIST_DIR}/avi_writer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avi_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avi_beside_bmp_decoder_test.cpp)
# The BMP decoder too: the preview links both, and so does this program.
target_include_directories(avifile_tests PRIVATE ${PROJECT_SOURCE_DIR}/winport/avifile
  ${PROJECT_SOURCE_DIR}/winport/gdi)
target_compile_definitions(avifile_tests PRIVATE AVI_TEST_TEMP="${AVIFILE_TEST_TEMP}")
target_link_libraries(avifile_tests PRIVATE winport GTest::gtest_main)
gtest_discover_tests(avifile_tests)

# A movie past 1 GiB through the calls: its own program, so that it carries the label "large".
add_executable(avifile_large_tests ${CMAKE_CURRENT_LIST_DIR}/avi_large_test.cpp)
target_include_directories(avifile_large_tests PRIVATE ${PROJECT_SOURCE_DIR}/winport/avifile)
target_compile_definitions(avifile_large_tests PRIVATE AVI_TEST_TEMP="${AVIFILE_TEST_TEMP}")
target_link_libraries(avifile_large_tests PRIVATE winport GTest::gtest_main)
gtest_discover_tests(avifile_large_tests PROPERTIES LABELS large TIMEOUT 900)
