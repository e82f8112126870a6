# The open and save choosers: OPENFILENAMEA read and written here, the chooser shown by the
# backend.
target_sources(winport PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chooser_answer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chooser_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_choosers.cpp)

