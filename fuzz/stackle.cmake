# Stackle's engine over frame files, and the program that writes its seed corpus. Its replay
# runs over those seeds and the public BMP corpus.
add_fuzz_target(strip_engine_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/strip_engine_fuzz.cpp
  LIBRARIES stackle_lib winport_test_seams)
# The tests' BMP builder, linked without the rest of the test support: a fuzz build has no test
# programs, so the library is defined here when the tests have not defined it.
include(${PROJECT_SOURCE_DIR}/tests/support/test_support_core.cmake)
add_executable(strip_seed_writer ${CMAKE_CURRENT_LIST_DIR}/strip_seed_writer.cpp)
target_link_libraries(strip_seed_writer PRIVATE test_support_core)

set(STRIP_SEEDS ${CMAKE_CURRENT_BINARY_DIR}/strip_seeds)
add_test(NAME strip_engine_fuzz_seeds
  COMMAND sh -c "rm -rf '${STRIP_SEEDS}' && mkdir -p '${STRIP_SEEDS}' && \
'$<TARGET_FILE:strip_seed_writer>' '${STRIP_SEEDS}'")
set_tests_properties(strip_engine_fuzz_seeds PROPERTIES FIXTURES_SETUP strip_seeds)
add_fuzz_replay(strip_engine_fuzz_replay strip_engine_fuzz ${STRIP_SEEDS} ${BMPSUITE_DIR})
set_tests_properties(strip_engine_fuzz_replay PROPERTIES FIXTURES_REQUIRED strip_seeds)
add_fuzz_coverage_check(strip_engine_fuzz_instrumented strip_engine_fuzz "JoinStrip"
  ${STRIP_SEEDS})
if(FUZZ)
  set_tests_properties(strip_engine_fuzz_instrumented PROPERTIES FIXTURES_REQUIRED strip_seeds)
endif()
