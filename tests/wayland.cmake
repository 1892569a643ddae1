# verstel on Wayland under cage and weston with headless outputs, and weston's X11 backend in
# Xvfb for its pictures (scripts/test-wayland.sh): no title bar, --fullscreen through the
# compositor's full-screen state and scaled as off screen in the compositors' own pictures, the
# idle inhibitor. Skipped (77) without cage, weston, grim, Xvfb or qt6-wayland; run alone, since its pictures are taken at set times. Not in a sanitizer build: the script times
# verstel's start and its drawing.
if(NOT VERSTEL_SANITIZE)
  add_test(NAME WaylandKiosk COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-wayland.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(WaylandKiosk PROPERTIES LABELS wayland SKIP_RETURN_CODE 77 RUN_SERIAL ON TIMEOUT 300)
endif()
