# Touch events on tiles and keypad keys (Qt's touch test API).
find_package(Qt6 REQUIRED COMPONENTS Test)
verstel_add_test(UniButtonTouchTest SOURCES UniButtonTouchTest.cpp QtTestEnvironment.cpp
  LIBS verstel_dashboard verstel_dialogs Qt6::Test LABELS dashboard)
