#!/usr/bin/env bash
# Installs what Verstel needs, builds it, and runs the dashboard on the GPS simulator's
# scripted drive in demo/ (a working directory without Verstel.ini and the kept trip values of
# Verstel.trip, with the sounds and the picture). The drive starts over at its end; closing the
# window stops the simulator.
#
#   ./scripts/demo.sh [--no-build] [--build-dir DIR] [--demo-dir DIR] [verstel options]
#
#   --no-build        use an existing build: no package installation, no compiling
#   --build-dir DIR   build directory (default build/)
#   --demo-dir DIR    working directory of the demo (default demo/)
# Everything else goes to verstel, for example:
#   QT_QPA_PLATFORM=offscreen ./scripts/demo.sh --screenshot shot.png --quit-after 20
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
demo=$root/demo
do_build=1
while [ $# -gt 0 ]; do
  case $1 in
    --no-build) do_build=0; shift ;;
    --build-dir) build=$(realpath -m "${2:?--build-dir needs a directory}"); shift 2 ;;
    --demo-dir) demo=$(realpath -m "${2:?--demo-dir needs a directory}"); shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
# verstel runs in the demo directory: a screenshot path stays relative to where we started.
args=()
previous=
for a in "$@"; do
  if [ "$previous" = --screenshot ]; then a=$(realpath -m "$a"); fi
  args+=("$a")
  previous=$a
done

if [ $do_build = 1 ]; then
  "$root/scripts/install-deps.sh" --run
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" --target verstel verstel-gpssim -j"$(nproc)"
fi
for tool in verstel verstel-gpssim; do
  if [ ! -x "$build/bin/$tool" ]; then
    echo "demo.sh: $build/bin/$tool is missing; run without --no-build" >&2
    exit 1
  fi
done

mkdir -p "$demo"
rm -f "$demo/Verstel.ini" "$demo/Verstel.trip" "$demo/com1"
cp "$root"/res/{Warnung1.wav,Warnung2.wav,Kamera.wav,tada.wav,Image00151.png} "$demo/"

# The drive starts when the dashboard opens the port and starts over at its end, so com1
# stays until the demo is closed.
"$build/bin/verstel-gpssim" --dir "$demo" --port 1 --wait --loop &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -L "$demo/com1" ] && break
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "demo.sh: the GPS simulator did not start" >&2
    exit 1
  fi
  sleep 0.1
done
[ -L "$demo/com1" ] || { echo "demo.sh: the GPS simulator made no link $demo/com1" >&2; exit 1; }

cd "$demo"
"$build/bin/verstel" ${args[@]+"${args[@]}"}
