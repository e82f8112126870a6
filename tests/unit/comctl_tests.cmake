# The common controls' plain parts, without Qt; their widgets are tested in tests/gui.
add_executable(comctl_tests ${CMAKE_CURRENT_LIST_DIR}/comctl_test.cpp)
target_link_libraries(comctl_tests PRIVATE winport GTest::gtest_main)
gtest_discover_tests(comctl_tests)
