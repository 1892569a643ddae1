#!/usr/bin/env bash
# Installs the Debian packages Verstel needs, as root (or with sudo when it is there).
#
#   ./scripts/install-deps.sh               all of them: building, running and testing (scripts/test.sh)
#   ./scripts/install-deps.sh --run         only what building and running the programs need (scripts/demo.sh)
#   ./scripts/install-deps.sh --list run|all   print the names of that list, one a line; install nothing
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
)
# The tests, the benchmarks and the package test, on top of those.
test_packages=(
  libgtest-dev libgmock-dev          # tests
  libbenchmark-dev                   # benchmarks
  gpsd                               # tests of --gps gpsd (each starts and stops its own); optional to run
  lintian desktop-file-utils systemd # package test: .deb checks, desktop entry, user unit
  mmdebstrap strace                  # package test: a clean Debian root; which sound files are opened; bench/xvfb-cpu.sh --strace
  xvfb x11-utils xdotool             # tests on a real X server: Xvfb, xev as another program, taps; bench/xvfb-cpu.sh
  alsa-utils                         # aplay and amixer, to try the sound device by hand
)

usage() {
  sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

packages=("${run_packages[@]}" "${test_packages[@]}")
case "${1:-}" in
  "") ;;
  --run) packages=("${run_packages[@]}") ;;
  --list)
    case "${2:-}" in
      run) printf '%s\n' "${run_packages[@]}" ;;
      all) printf '%s\n' "${packages[@]}" ;;
      *) usage ;;
    esac
    exit 0
    ;;
  *) usage ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
