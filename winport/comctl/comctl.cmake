# The common controls: InitCommonControls in winport; their rules and the animation's player,
# plain code, and their widgets in the window module, the only side that runs them.
target_sources(winport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/init_common_controls.cpp)
target_sources(winport_window_plain PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/animation_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_pixels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playback_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updown_rules.cpp)
target_sources(winport_qt_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../qt/animate_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../qt/common_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../qt/updown_control.cpp)
