# The common controls' widgets, compiled into the test programs from the Qt module's sources so
# that the tests reach the widgets themselves: the module, loaded at run time, offers only its
# table of functions.
set(COMMON_CONTROL_WIDGETS
  ${PROJECT_SOURCE_DIR}/winport/qt/animate_control.cpp
  ${PROJECT_SOURCE_DIR}/winport/qt/common_controls.cpp
  ${PROJECT_SOURCE_DIR}/winport/qt/updown_control.cpp)

add_executable(common_control_tests
  ${CMAKE_CURRENT_LIST_DIR}/animate_control_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animate_movies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_controls_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updown_control_test.cpp
  ${COMMON_CONTROL_WIDGETS}
  ${PROJECT_SOURCE_DIR}/tests/cli/ffmpeg_oracle.cpp
  ${PROJECT_SOURCE_DIR}/tests/cli/process.cpp
  ${PROJECT_SOURCE_DIR}/tests/unit/test_support.cpp)
target_include_directories(common_control_tests PRIVATE ${PROJECT_SOURCE_DIR}/winport/qt)
target_compile_definitions(common_control_tests PRIVATE BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
  AVI_TEST_TEMP="${CMAKE_CURRENT_BINARY_DIR}/common_controls_tmp")
target_link_libraries(common_control_tests PRIVATE winport Qt6::Widgets Qt6::Test GTest::gtest)
add_dependencies(common_control_tests kinetro)
gtest_discover_tests(common_control_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

# The preview over a movie of 1.8 GB: its own program, so that it carries the label "large".
add_executable(common_control_large_tests
  ${CMAKE_CURRENT_LIST_DIR}/animate_large_test.cpp
  ${COMMON_CONTROL_WIDGETS})
target_include_directories(common_control_large_tests PRIVATE ${PROJECT_SOURCE_DIR}/winport/qt)
target_compile_definitions(common_control_large_tests PRIVATE
  AVI_TEST_TEMP="${CMAKE_CURRENT_BINARY_DIR}/common_controls_tmp")
target_link_libraries(common_control_large_tests PRIVATE winport Qt6::Widgets GTest::gtest)
gtest_discover_tests(common_control_large_tests
  PROPERTIES LABELS large TIMEOUT 900 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
