# The common controls: their rules and the animation's player are plain code in winport; the
# widgets live in the Qt module, which carries its own copy of that code and of the AVI reader.
set(COMCTL_PLAIN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/animation_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_pixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playback_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updown_rules.cpp)
target_sources(winport PRIVATE ${COMCTL_PLAIN_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/init_common_controls.cpp)

set(COMCTL_QT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../qt/animate_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../qt/common_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../qt/updown_control.cpp)
target_sources(winport_qt PRIVATE ${COMCTL_QT_SOURCES} ${COMCTL_PLAIN_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/../avifile/avi_reader.cpp)
