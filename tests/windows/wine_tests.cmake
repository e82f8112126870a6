# The Windows build's programs under Wine, each case also run by this build's programs for
# comparison. One process on a private Xvfb display (xvfb-run picks a free one), with a Wine
# prefix of its own made afresh at its start, in this build's folder wine/; the screenshots of
# every box and dialog are left in wine/screenshots/ for a person to look at.
set(WINDOWS_BIN_DIR "${PROJECT_SOURCE_DIR}/build/windows-i686/bin" CACHE PATH
    "The cross build's bin folder, whose stackle.exe and kinetro.exe run under Wine")
add_executable(wine_tests
  wine_command_line_test.cpp
  wine_dialog_test.cpp
  wine_loader_test.cpp
  wine_session.cpp)
# The dialogs' expected sizes come from their templates, read back from the .res files.
target_include_directories(wine_tests PRIVATE ${PROJECT_SOURCE_DIR}/winport/user)
target_compile_definitions(wine_tests PRIVATE
  WINDOWS_BIN_DIR="${WINDOWS_BIN_DIR}"
  WINE_WORK_DIR="${CMAKE_BINARY_DIR}/wine"
  SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples"
  ICONS_DIR="${PROJECT_SOURCE_DIR}/desktop/icons"
  STACKLE_RES="$<TARGET_PROPERTY:stackle,PROGRAM_RES>"
  KINETRO_RES="$<TARGET_PROPERTY:kinetro,PROGRAM_RES>")
target_link_libraries(wine_tests PRIVATE test_support GTest::gtest_main)
add_dependencies(wine_tests stackle kinetro)

# Not found is no reason to skip: the test then fails, saying what is missing.
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  set(XVFB_RUN xvfb-run)
endif()
add_test(NAME wine_tests
         COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24 -nolisten tcp" $<TARGET_FILE:wine_tests>)
# The longest test of the build: started first, the others run beside it.
set_tests_properties(wine_tests PROPERTIES LABELS wine TIMEOUT 600 COST 1000)
