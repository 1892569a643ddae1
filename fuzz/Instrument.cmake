# Compiler flags of a fuzzing build, for every target of the tree: the libraries the fuzz targets
# link are instrumented like the targets themselves, so that libFuzzer sees their branches and
# the sanitizers see their memory. Included from the top CMakeLists.txt before the libraries.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VERSTEL_BUILD_FUZZ needs clang and libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(VERSTEL_SANITIZE)
  message(FATAL_ERROR "VERSTEL_BUILD_FUZZ brings its own sanitizers: leave VERSTEL_SANITIZE empty")
endif()
if(VERSTEL_FUZZ_COVERAGE)
  # For llvm-cov: a corpus replayed through these targets tells which lines it reaches.
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
  add_link_options(-fprofile-instr-generate)
else()
  # fuzzer-no-link: coverage feedback without a second main(); the targets link libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
