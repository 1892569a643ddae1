# The touch controls and the Qt part of the platform layer, drawn on Qt's offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
verstel_add_test(QtFontTest SOURCES QtFontTest.cpp QtTestEnvironment.cpp
  LIBS verstel_platform_qt Qt6::Widgets LABELS ui)
verstel_add_test(ButtonRegionTest SOURCES ButtonRegionTest.cpp LIBS verstel_ui LABELS ui)
verstel_add_test(MyDialogTest SOURCES MyDialogTest.cpp QtTestEnvironment.cpp
  LIBS verstel_ui Qt6::Test LABELS ui)
verstel_add_test(MyStaticTest SOURCES MyStaticTest.cpp QtTestEnvironment.cpp
  LIBS verstel_ui LABELS ui)
verstel_add_test(UniButtonTest SOURCES UniButtonTest.cpp QtTestEnvironment.cpp
  LIBS verstel_ui Qt6::Test LABELS ui)
verstel_add_test(UniButtonDrawingTest SOURCES UniButtonDrawingTest.cpp QtTestEnvironment.cpp
  LIBS verstel_ui Qt6::Test LABELS ui)
verstel_add_test(TilePicturesTest SOURCES TilePicturesTest.cpp QtTestEnvironment.cpp
  LIBS verstel_ui LABELS ui)
verstel_add_test(TilePaintTest SOURCES TilePaintTest.cpp LIBS verstel_ui LABELS ui)
verstel_add_test(NumberTextTest SOURCES NumberTextTest.cpp LIBS Qt6::Core LABELS ui)
# Needs Xvfb, xev and xdotool: skipped when they are missing.
verstel_add_test(PointerGrabTest SOURCES PointerGrabTest.cpp XvfbDisplay.cpp
  LIBS verstel_ui Qt6::Test LABELS ui)
# Run at the scale factors verstel --fullscreen takes on 800x480 and 1024x600 panels (one
# variable: gtest_discover_tests splits a list of them; the test sets the others itself).
add_executable(UniButtonScaledTest UniButtonScaledTest.cpp QtTestEnvironment.cpp)
target_link_libraries(UniButtonScaledTest PRIVATE verstel_ui Qt6::Test GTest::gtest GTest::gtest_main)
target_include_directories(UniButtonScaledTest PRIVATE ${PROJECT_SOURCE_DIR})
foreach(factor IN ITEMS 1.084 1.385681)
  gtest_discover_tests(UniButtonScaledTest
    TEST_SUFFIX ".at${factor}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ui
      ENVIRONMENT "QT_SCALE_FACTOR=${factor}"
    DISCOVERY_TIMEOUT 60)
endforeach()
# verstel-shots: the README's pictures of both looks.
verstel_add_test(ShotsToolTest SOURCES ShotsToolTest.cpp LIBS verstel_ui Qt6::Gui LABELS ui tools)
target_compile_definitions(ShotsToolTest PRIVATE
  VERSTEL_SHOTS_PATH="$<TARGET_FILE:verstel-shots>"
  VERSTEL_RES_DIR="${PROJECT_SOURCE_DIR}/res")
add_dependencies(ShotsToolTest verstel-shots)
