# The BMP decoder and the DIB section calls, against the public BMP corpus and QImage.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(gdi_tests
  ${CMAKE_CURRENT_LIST_DIR}/bmp_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_corpus_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dib_section_test.cpp)
target_include_directories(gdi_tests PRIVATE ${CMAKE_SOURCE_DIR}/winport/gdi)
target_compile_definitions(gdi_tests PRIVATE
  BMPSUITE_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus/bmpsuite")
target_link_libraries(gdi_tests PRIVATE winport Qt6::Gui GTest::gtest_main)
gtest_discover_tests(gdi_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
