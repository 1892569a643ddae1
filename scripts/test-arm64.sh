#!/usr/bin/env bash
# Cross-builds Verstel's programs for arm64 boards (Release, without tests) with
# cmake/aarch64-linux-gnu.cmake and Debian's multiarch packages, makes verstel_VERSION_arm64.deb
# and checks it: arm64 programs, the same files and dependencies as this machine's package,
# lintian. Then runs the arm64 programs from the package under qemu-aarch64-static, called
# directly with the arm64 libraries of this machine (no binfmt handler is registered):
# verstel --version; verstel-nmea --trip over a real drive equal to the stored output that
# this machine's build gives too (tests/golden/trip); and the dashboard off screen, in a window
# and full screen on a 1024 x 600 panel, pixel for pixel equal to this machine's pictures.
#
#   ./scripts/test-arm64.sh [BUILD_DIR]   (default build/: this machine's build, configured
#                                          with -DCMAKE_INSTALL_PREFIX=/usr and -DVERSTEL_BUILD_TESTS=ON, built)
#
# The arm64 build goes to VERSTEL_ARM64_BUILD (default build-arm64/). Under qemu's user-mode
# emulator a serial port's settings cannot be read (it lacks the TCGETS2 request), so both
# dashboards are started on a receiver device that does not exist and show the same error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
arm64=$(realpath -m "${VERSTEL_ARM64_BUILD:-$root/build-arm64}")
# The pictures must match exactly: both machines draw with the same Qt, FreeType and fonts.
tolerance_pixels=0

fail() {
  echo "test-arm64.sh: $*" >&2
  exit 1
}
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
[ "$(cache_value CMAKE_INSTALL_PREFIX "$build")" = /usr ] || fail "configure $build with -DCMAKE_INSTALL_PREFIX=/usr"
for tool in verstel verstel-nmea picture-diff; do
  [ -x "$build/bin/$tool" ] || fail "$build/bin/$tool is missing: build $build with -DVERSTEL_BUILD_TESTS=ON first"
done
"$root/scripts/install-deps.sh" --arm64

echo "== cross build for arm64"
started=$SECONDS
cmake -S "$root" -B "$arm64" --toolchain "$root/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DVERSTEL_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr > /dev/null
cmake --build "$arm64" -j"$(nproc)"
echo "cross build: $((SECONDS - started)) s"
version=$(cache_value CMAKE_PROJECT_VERSION "$arm64")

work=$(mktemp -d /tmp/verstel-arm64-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "== the packages"
(cd "$arm64" && cpack -G DEB -B "$work/arm64" > "$work/cpack-arm64.log") ||
  { cat "$work/cpack-arm64.log"; fail "cpack failed for arm64"; }
(cd "$build" && cpack -G DEB -B "$work/native" > "$work/cpack-native.log") ||
  { cat "$work/cpack-native.log"; fail "cpack failed for this machine"; }
deb=$work/arm64/verstel_${version}_arm64.deb
[ -f "$deb" ] || fail "no verstel_${version}_arm64.deb: $(ls "$work/arm64")"
native=$(ls "$work"/native/verstel_"$version"_*.deb)
echo "$(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "the package's architecture is not arm64"

listing() { dpkg-deb -c "$1" | awk '{print $1, $6}' | sort; }
diff -u <(listing "$native") <(listing "$deb") || fail "the arm64 package's files differ from $(basename "$native")'s"
depends_names() { dpkg-deb -f "$1" Depends | sed 's/ ([^)]*)//g; s/, /\n/g' | sort; }
diff -u <(depends_names "$native") <(depends_names "$deb") ||
  fail "the arm64 package depends on other packages than $(basename "$native")"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

dpkg-deb -x "$deb" "$work/unpacked"
for program in verstel verstel-gpssim verstel-nmea; do
  machine=$(readelf -h "$work/unpacked/usr/bin/$program" | sed -n 's/^ *Machine: *//p')
  [ "$machine" = AArch64 ] || fail "$program is built for '$machine', not AArch64"
done

echo "== lintian (errors fail, warnings are listed)"
lintian --fail-on error "$deb"

# The package's programs under the emulator; the arm64 libraries are those of the multiarch
# packages installed here, found through the loader under / as on the board.
bin=$work/unpacked/usr/bin
export VERSTEL_DATA_DIR=$work/unpacked/usr/share/verstel
arm() { qemu-aarch64-static -L / "$@"; }

echo "== verstel --version under qemu-aarch64-static"
shown=$(arm "$bin/verstel" --version)
echo "$shown"
[ "$shown" = "verstel $version" ] || fail "expected 'verstel $version'"

echo "== verstel-nmea --trip over a real drive"
for expected in "$root"/tests/golden/trip/*.jsonl; do
  drive=$(basename "$expected" .jsonl)
  mkdir -p "$work/trip-$drive"
  (cd "$work/trip-$drive" && arm "$bin/verstel-nmea" --trip --add-cr "$root/tests/data/nmea-drives/$drive") \
    > "$work/trip-$drive.jsonl" || fail "verstel-nmea --trip failed on $drive"
  cmp "$work/trip-$drive.jsonl" "$expected" || {
    diff "$expected" "$work/trip-$drive.jsonl" | head -20
    fail "the arm64 trip computer's output over $drive differs from tests/golden/trip"
  }
  echo "$drive: $(wc -l < "$expected") lines equal"
done

echo "== the dashboard off screen, arm64 against this machine"
screens=$work/panel-1024x600.json
cat > "$screens" <<EOF
{"screens": [{"name": "panel", "x": 0, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
EOF
shots=$work/shots
mkdir -p "$shots/config"
for look in window fullscreen; do
  if [ $look = window ]; then
    platform=offscreen
    options=()
  else
    platform=offscreen:configfile=$screens
    options=(--fullscreen)
  fi
  for machine in native arm64; do
    if [ $machine = native ]; then run=(env); program=$build/bin/verstel; else run=(arm); program=$bin/verstel; fi
    (cd "$shots/config" && QT_QPA_PLATFORM=$platform "${run[@]}" "$program" --gps /dev/verstel-no-receiver \
      "${options[@]}" --screenshot "$shots/$look-$machine.png" --quit-after 1 2> "$shots/$look-$machine.log") ||
      { cat "$shots/$look-$machine.log"; fail "verstel ($machine, $look) failed"; }
  done
  echo -n "$look: "
  "$build/bin/picture-diff" "$shots/$look-native.png" "$shots/$look-arm64.png" $tolerance_pixels ||
    fail "the arm64 dashboard ($look) differs from this machine's by more than $tolerance_pixels pixels"
done
echo "== arm64 package test passed"
