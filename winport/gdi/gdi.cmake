# LoadImageA over our own BMP decoder, with the DIB section and memory DC calls around it.
target_sources(winport PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_headers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_pixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_rle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/byte_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dib_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory_dc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixel_memory.cpp)
