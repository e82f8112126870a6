# The AVI file library: the AVIFile calls over our own RIFF writer in winport; the AVI reader,
# which only the animation control plays, beside it in the window module's plain code.
target_sources(winport PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/avifile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avi_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/riff_writer.cpp)
target_sources(winport_window_plain PRIVATE ${CMAKE_CURRENT_LIST_DIR}/avi_reader.cpp)
