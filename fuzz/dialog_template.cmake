# The .res reader and the dialog template parser. Its replay runs over the .res files that
# windres compiled from the programs' scripts.
add_fuzz_target(dialog_template_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_template_fuzz.cpp
  LIBRARIES winport)

if(NOT FUZZ)
  add_dependencies(dialog_template_fuzz stackle_res kinetro_res)
  add_test(NAME dialog_template_fuzz_replay COMMAND dialog_template_fuzz
    $<TARGET_PROPERTY:stackle,PROGRAM_RES> $<TARGET_PROPERTY:kinetro,PROGRAM_RES>)
  set_tests_properties(dialog_template_fuzz_replay PROPERTIES
    PASS_REGULAR_EXPRESSION "replayed 2 inputs")
endif()
