# One of the two programs, as both are built: its engine and command line as a library for the
# tests (NAME_lib), its dialog compiled once for the program and its tests (NAME_dialog), and
# the program itself from MAIN with its resources (NAME.rc beside it); on Linux also WinMain,
# its identity (CAPTION) and the window module it loads. Installed into bin/.
#   add_frame_program(NAME stackle CAPTION Stackle MAIN stackle_main.cpp DIALOG strip_dialog.cpp
#                     ENGINE command_line.cpp strip_engine.cpp)
function(add_frame_program)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;CAPTION;MAIN;DIALOG" "ENGINE")
  add_library(${arg_NAME}_lib STATIC ${arg_ENGINE})
  target_link_libraries(${arg_NAME}_lib PUBLIC common)
  add_library(${arg_NAME}_dialog OBJECT ${arg_DIALOG})
  target_link_libraries(${arg_NAME}_dialog PUBLIC ${arg_NAME}_lib)
  add_executable(${arg_NAME} WIN32 ${arg_MAIN})
  add_program_resources(${arg_NAME} ${CMAKE_CURRENT_SOURCE_DIR}/${arg_NAME}.rc)
  target_link_libraries(${arg_NAME} PRIVATE ${arg_NAME}_dialog)
  if(NOT WIN32)
    target_link_libraries(${arg_NAME} PRIVATE winport_main)
    add_program_identity(${arg_NAME} ${arg_CAPTION})
    add_dependencies(${arg_NAME} winport_qt)
  endif()
  install(TARGETS ${arg_NAME} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
