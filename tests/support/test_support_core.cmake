# The part of the test support that needs neither GoogleTest nor Qt: file bytes, little-endian
# fields and the BMP builder. The test support library builds on it, and the fuzz build, which
# has no test programs, writes its seed frames with it; whichever comes first defines it.
if(NOT TARGET test_support_core)
  add_library(test_support_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bmp_builder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_bytes.cpp)
  target_include_directories(test_support_core PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(test_support_core PUBLIC winport)
endif()
