# winport's own parts that need no display: here the dialog templates, read back from the
# .res files that windres compiled from the programs' scripts.
add_executable(winport_tests
  ${CMAKE_CURRENT_LIST_DIR}/dialog_template_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_support.cpp
  # Stackle's generated source, as the program has it: it registers the resources before main.
  $<TARGET_PROPERTY:stackle,PROGRAM_RESOURCE_SOURCE>)
target_include_directories(winport_tests PRIVATE ${PROJECT_SOURCE_DIR}/winport/user)
target_compile_definitions(winport_tests PRIVATE
  STACKLE_RES="$<TARGET_PROPERTY:stackle,PROGRAM_RES>"
  KINETRO_RES="$<TARGET_PROPERTY:kinetro,PROGRAM_RES>"
  STACKLE_BINARY="$<TARGET_FILE:stackle>"
  KINETRO_BINARY="$<TARGET_FILE:kinetro>")
target_link_libraries(winport_tests PRIVATE winport GTest::gtest_main)
add_dependencies(winport_tests stackle kinetro)
gtest_discover_tests(winport_tests)
