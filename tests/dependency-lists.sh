#!/usr/bin/env bash
# The demo installs only what building and running need; the test command installs the rest:
# the two lists of scripts/install-deps.sh checked against each other, the build files, the
# scripts that use them and the README.
#
#   tests/dependency-lists.sh SOURCE_DIR
set -uo pipefail
root=${1:?usage: dependency-lists.sh SOURCE_DIR}
deps=$root/scripts/install-deps.sh
mapfile -t run < <(bash "$deps" --list run)
mapfile -t all < <(bash "$deps" --list all)
failed=0
passed=0

check() {  # NAME: the result of the command that follows
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}

in_list() {  # PACKAGE LIST...
  local p=$1
  shift
  printf '%s\n' "$@" | grep -qx -- "$p"
}

run_is_part_of_all() {
  [ ${#run[@]} -gt 0 ] || { echo "  the run list is empty"; return 1; }
  local p ok=0
  for p in "${run[@]}"; do in_list "$p" "${all[@]}" || { echo "  $p is not in the full list"; ok=1; }; done
  return $ok
}

no_package_twice() {
  local twice
  twice=$(printf '%s\n' "${all[@]}" | sort | uniq -d)
  [ -z "$twice" ] || { echo "  named twice: $twice"; return 1; }
}

# Tools that only the tests, the benchmarks or the package test use.
test_tools=(libgtest-dev libgmock-dev libbenchmark-dev gpsd lintian mmdebstrap strace xvfb x11-utils
  xdotool desktop-file-utils)
no_test_tool_in_run() {
  local p ok=0
  for p in "${test_tools[@]}"; do
    in_list "$p" "${all[@]}" || { echo "  $p is not in the full list"; ok=1; }
    in_list "$p" "${run[@]}" && { echo "  $p is in the demo's list"; ok=1; }
  done
  return $ok
}

# What the build files ask for (a pattern found in them) and the package that gives it.
build_needs=(
  'find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)|qt6-base-dev'
  'find_package(Qt6 REQUIRED COMPONENTS Svg)|qt6-svg-dev'
  'pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)|libasound2-dev'
  'pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)|libsndfile1-dev'
  'find_package(PkgConfig REQUIRED)|pkg-config'
  'cmake_minimum_required|cmake'
  'set(CMAKE_CXX_STANDARD 20)|build-essential'
)
build_needs_in_run() {
  local need pattern package ok=0
  for need in "${build_needs[@]}"; do
    pattern=${need%|*}
    package=${need##*|}
    if ! grep -rqF --include=CMakeLists.txt -- "$pattern" "$root"; then
      echo "  no build file asks for '$pattern' any more: update this table"
      ok=1
    fi
    in_list "$package" "${run[@]}" || { echo "  $package ($pattern) is not in the demo's list"; ok=1; }
  done
  return $ok
}

demo_installs_run_list() {
  grep -q '"$root/scripts/install-deps.sh" --run$' "$root/scripts/demo.sh"
}

tests_install_everything() {
  grep -qx './scripts/install-deps.sh' "$root/scripts/test.sh"
}

readme_names_every_package() {
  local p ok=0
  for p in "${all[@]}"; do
    grep -q -- "\`$p\`" "$root/README.md" || { echo "  README.md does not name \`$p\`"; ok=1; }
  done
  return $ok
}

check "the demo's list is part of the full list" run_is_part_of_all
check "no package is named twice" no_package_twice
check "no test tool in the demo's list" no_test_tool_in_run
check "what the build files ask for is in the demo's list" build_needs_in_run
check "scripts/demo.sh installs the demo's list" demo_installs_run_list
check "scripts/test.sh installs the full list" tests_install_everything
check "the README names every package" readme_names_every_package
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
