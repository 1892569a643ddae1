# The demo installs only what building and running need, the test command the rest.
add_test(NAME DependencyLists COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/dependency-lists.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(DependencyLists PROPERTIES LABELS scripts)
