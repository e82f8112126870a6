# The AVI file library: the AVIFile calls over our own RIFF writer, and the AVI reader.
target_sources(winport PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/avifile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avi_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avi_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/riff_writer.cpp)
