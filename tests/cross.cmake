# What the arm64 package's smoke test (scripts/test-arm64.sh) holds the cross-built programs to,
# checked here against this machine's build as well.

# The trip computer over a real drive: verstel-nmea --trip equal to the stored output.
file(GLOB trip_goldens CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/golden/trip/*.jsonl)
foreach(expected IN LISTS trip_goldens)
  get_filename_component(name ${expected} NAME_WLE)
  add_test(NAME NmeaTripGolden.${name}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:verstel-nmea>
            -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/data/nmea-drives/${name}
            -DEXPECTED=${expected}
            -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/trip-golden-${name}
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/trip-golden-${name}.jsonl
            -P ${CMAKE_CURRENT_SOURCE_DIR}/golden/trip/CompareTrip.cmake)
  set_tests_properties(NmeaTripGolden.${name} PROPERTIES LABELS link)
endforeach()

# Pictures compared pixel by pixel with a stated tolerance.
add_executable(picture-diff PictureDiff.cpp)
target_link_libraries(picture-diff PRIVATE Qt6::Gui)
verstel_add_test(PictureDiffTest SOURCES PictureDiffTest.cpp LIBS Qt6::Gui)
target_compile_definitions(PictureDiffTest PRIVATE PICTURE_DIFF="$<TARGET_FILE:picture-diff>")
add_dependencies(PictureDiffTest picture-diff)
