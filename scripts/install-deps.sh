#!/usr/bin/env bash
# Installs the Debian packages Verstel needs, as root (or with sudo when it is there).
#
#   ./scripts/install-deps.sh               all of them: building, running and testing (scripts/test.sh)
#   ./scripts/install-deps.sh --run         only what building and running the programs need (scripts/demo.sh)
#   ./scripts/install-deps.sh --bench       all of them and what bench/xvfb-gpsd-side.sh and
#                                           bench/xvfb-callgrind.sh need (xgps, valgrind)
#   ./scripts/install-deps.sh --list run|all|bench   print the names of that list, one a line; install nothing
#   ./scripts/install-deps.sh --arm64       all of them and what the arm64 cross build and its smoke
#                                           test need (scripts/test-arm64.sh): Debian's arm64 architecture
#                                           beside this machine's, the cross compiler, the :arm64
#                                           development packages and qemu's user-mode emulator
set -euo pipefail

# Building and running verstel and its tools.
run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev                       # widgets, painting, regions, events
  qt6-svg-dev                        # verstel-nmea --plot-run writes SVG pictures
  libasound2-dev                     # sound output (ALSA)
  libsndfile1-dev                    # WAV decoding
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fontconfig  # Times New Roman and Impact stand-ins
  libx11-dev libxss-dev              # --fullscreen keeps an X11 screen on (XScreenSaverSuspend); optional
  qt6-base-private-dev               # Qt's native interface: the Wayland connection and surface; the scale set in place
  libwayland-dev wayland-protocols   # the idle-inhibit protocol's client code (wayland-scanner) and library
  qt6-wayland                        # Qt's Wayland platform: verstel as a native Wayland client
)
# The tests, the benchmarks and the package test, on top of those.
test_packages=(
  libgtest-dev libgmock-dev          # tests
  libbenchmark-dev                   # benchmarks
  clang libclang-rt-14-dev llvm      # fuzzing: compiler, libFuzzer and sanitizer runtimes, llvm-cov
  gpsd                               # tests of --gps gpsd (each starts and stops its own); optional to run
  osmium-tool                        # test: an OpenStreetMap extract made as README shows imports; optional
  lintian desktop-file-utils systemd # package test: .deb checks, desktop entry, user unit
  mmdebstrap strace                  # package test: a clean Debian root; which sound files are opened; bench/xvfb-cpu.sh --strace
  xvfb x11-utils xdotool             # tests on a real X server: Xvfb, xev as another program, taps; bench/xvfb-cpu.sh
  alsa-utils                         # aplay and amixer, to try the sound device by hand
  clang-format                       # the format check of the test command (scripts/check-format.sh)
  cage xwayland weston grim          # Wayland tests: kiosk compositors with headless outputs (cage needs Xwayland); cage's pictures (weston's come from its X11 backend in Xvfb)
)
# Only two benchmarks use these (nothing in the test command): installed with --bench.
bench_packages=(
  gpsd-clients                       # xgps, beside verstel in bench/xvfb-gpsd-side.sh
  valgrind                           # bench/xvfb-callgrind.sh: instructions per fix
)
# The arm64 cross build and its smoke test, on top of all those.
arm64_packages=(
  g++-aarch64-linux-gnu              # the arm64 cross compiler
  qt6-base-dev:arm64 qt6-svg-dev:arm64 libasound2-dev:arm64 libsndfile1-dev:arm64  # the arm64 libraries
  libx11-dev:arm64 libxss-dev:arm64  # X11 screen-saver suspension in the arm64 build too
  qt6-base-private-dev:arm64 libwayland-dev:arm64  # the Wayland idle inhibitor and scale in the arm64 build too
  qemu-user-static                   # runs the arm64 programs here, called directly (no binfmt handler)
)

usage() {
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

packages=("${run_packages[@]}" "${test_packages[@]}")
case "${1:-}" in
  "") ;;
  --run) packages=("${run_packages[@]}") ;;
  --arm64) packages+=("${arm64_packages[@]}") ;;
  --bench) packages+=("${bench_packages[@]}") ;;
  --list)
    case "${2:-}" in
      run) printf '%s\n' "${run_packages[@]}" ;;
      all) printf '%s\n' "${packages[@]}" ;;
      bench) printf '%s\n' "${bench_packages[@]}" ;;
      *) usage ;;
    esac
    exit 0
    ;;
  *) usage ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "${1:-}" = --arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
