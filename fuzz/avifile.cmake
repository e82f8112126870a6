# The AVI reader, over memory. Its replay runs over files made at test time: ffmpeg's raw AVIs
# and, in the plain builds, the reader tests' own malformed fixtures (which they write when
# AVI_CORPUS_DIR is set).
add_fuzz_target(avi_reader_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_reader_fuzz.cpp
  LIBRARIES winport_window_plain)
target_include_directories(avi_reader_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/winport/avifile)

set(AVI_CORPUS ${CMAKE_CURRENT_BINARY_DIR}/avi_corpus)
set(AVI_TEST_FIXTURES "")
if(TARGET winport_tests)
  set(AVI_TEST_FIXTURES " && AVI_CORPUS_DIR='${AVI_CORPUS}' '$<TARGET_FILE:winport_tests>' \
--gtest_filter='Fixtures/MalformedAvi.*:Index/OurMovieRoutes.*'")
endif()
add_test(NAME avi_reader_fuzz_corpus
  COMMAND sh -c "rm -rf '${AVI_CORPUS}' && mkdir -p '${AVI_CORPUS}' && \
for format in bgr24 pal8 rgb555le bgra; do \
ffmpeg -v error -y -f lavfi -i testsrc=size=21x9:rate=10 -frames:v 3 -c:v rawvideo \
-pix_fmt $format '${AVI_CORPUS}/ffmpeg_'$format'.avi' || exit 1; done${AVI_TEST_FIXTURES}")
set_tests_properties(avi_reader_fuzz_corpus PROPERTIES FIXTURES_SETUP avi_corpus)
add_fuzz_replay(avi_reader_fuzz_replay avi_reader_fuzz ${AVI_CORPUS})
set_tests_properties(avi_reader_fuzz_replay PROPERTIES FIXTURES_REQUIRED avi_corpus)
add_fuzz_coverage_check(avi_reader_fuzz_instrumented avi_reader_fuzz
  "winport::AviReader::ReadFrame" ${AVI_CORPUS})
if(FUZZ)
  set_tests_properties(avi_reader_fuzz_instrumented PROPERTIES FIXTURES_REQUIRED avi_corpus)
endif()

# The reader and the frame converter together, as the preview plays a movie, over the same
# files.
add_fuzz_target(avi_preview_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/avi_preview_fuzz.cpp
  LIBRARIES winport_window_plain)
target_include_directories(avi_preview_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/winport/comctl)
add_fuzz_replay(avi_preview_fuzz_replay avi_preview_fuzz ${AVI_CORPUS})
set_tests_properties(avi_preview_fuzz_replay PROPERTIES FIXTURES_REQUIRED avi_corpus)
add_fuzz_coverage_check(avi_preview_fuzz_instrumented avi_preview_fuzz
  "winport::FrameConverter::Convert" ${AVI_CORPUS})
if(FUZZ)
  set_tests_properties(avi_preview_fuzz_instrumented PROPERTIES FIXTURES_REQUIRED avi_corpus)
endif()
