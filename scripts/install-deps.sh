#!/usr/bin/env bash
# Installs the Debian packages Verstel needs to build, run and test.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev                       # widgets, painting, regions, events
  qt6-svg-dev                        # verstel-nmea --plot-run writes SVG pictures
  libasound2-dev alsa-utils          # sound output (ALSA)
  libsndfile1-dev                    # WAV decoding
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fontconfig  # Times New Roman and Impact stand-ins
  libgtest-dev libgmock-dev          # tests
  libbenchmark-dev                   # benchmarks
  clang libclang-rt-14-dev llvm      # fuzzing: compiler, libFuzzer and sanitizer runtimes, llvm-cov
  libx11-dev libxss-dev              # --fullscreen keeps an X11 screen on (XScreenSaverSuspend); optional
  gpsd                               # tests of --gps gpsd (each starts and stops its own); optional to run
  lintian desktop-file-utils systemd # package test: .deb checks, desktop entry, user unit
  mmdebstrap strace                  # package test: a clean Debian root; which sound files are opened; bench/xvfb-cpu.sh --strace
  xvfb x11-utils xdotool             # tests on a real X server: Xvfb, xev as another program, taps; bench/xvfb-cpu.sh
)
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
