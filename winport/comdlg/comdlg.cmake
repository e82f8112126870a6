# The open and save choosers: OPENFILENAMEA read and written here, the chooser shown by the
# backend.
target_sources(winport PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chooser_answer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chooser_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_choosers.cpp)

# Until the Qt module fills the backend table; deleted with it.
target_sources(winport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/backend_stub_comdlg.cpp)
target_sources(winport_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../qt/chooser_stub_comdlg.cpp)
