#!/usr/bin/env bash
# Installs the dependencies, builds Verstel and runs every test: a plain build, its .deb
# (scripts/test-package.sh: contents, lintian, installed into a clean Debian root), the arm64
# .deb cross-built and run under qemu (scripts/test-arm64.sh), a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, every fuzz target for 30 s (scripts/fuzz.sh),
# and the tests where threads meet (GPS link, dashboard, sound) under ThreadSanitizer. The tests and benchmarks are options, off for a
# build of the programs alone: switched on here.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
# Each stage's time, printed when the next begins (CI has a time limit).
stage_start=$SECONDS
stage() {
  echo "(stage took $((SECONDS - stage_start)) s)"
  stage_start=$SECONDS
  echo "== $*"
}
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== format (clang-format)"
./scripts/check-format.sh

stage "plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVERSTEL_WERROR=ON -DVERSTEL_BUILD_TESTS=ON \
  -DVERSTEL_BUILD_BENCH=ON -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --timeout 300

stage "the Debian package"
./scripts/test-package.sh build

stage "the arm64 package (cross build, qemu-aarch64-static)"
./scripts/test-arm64.sh build

# The sanitizer builds keep line tables only (-g1): their reports name files and lines, and the
# builds take less time than with full debug information.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan "${sanitizer_flags[@]}" -DVERSTEL_WERROR=ON -DVERSTEL_SANITIZE=address,undefined \
  -DVERSTEL_BUILD_TESTS=ON -DVERSTEL_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan -j"$jobs" --timeout 600

stage "fuzzing: every target for 30 s, failing on any finding"
./scripts/fuzz.sh --ci

stage "ThreadSanitizer (GPS link, dashboard, sound)"
cmake -S . -B build-tsan "${sanitizer_flags[@]}" -DVERSTEL_WERROR=ON -DVERSTEL_SANITIZE=thread \
  -DVERSTEL_BUILD_TESTS=ON -DVERSTEL_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target thread_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build-tsan -L 'link|dashboard|sound' -j"$jobs" --timeout 900
stage "all tests passed"
