#!/bin/sh
# Latency of the real program from the last byte of an RMC sentence written to its serial
# port (a pseudo-terminal) to changed pixels of the speed tile, on its own Xvfb display, at
# 10 fixes a second. Prints the median, p99 and maximum over FIXES fixes (default 300), after
# 30 fixes of warm-up. The method is described in bench/xvfb-latency.py. A benchmark, not a
# test: it reports, it judges nothing.
#
#   bench/xvfb-latency.sh BUILD_DIR [FIXES]
#
# Needs Xvfb (Debian package xvfb), python3 and libX11.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/xvfb-display.sh"

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [FIXES]" >&2; exit 2; }
build=$(cd "$1" && pwd)
fixes=${2:-300}
case $fixes in '' | *[!0-9]*) echo "usage: $0 BUILD_DIR [FIXES]" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$build/bin/verstel" ] || { echo "$0: $build/bin/verstel is missing" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "$0: Xvfb is missing (Debian package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

start_xvfb "$work/xvfb.log"

DISPLAY=":$display" python3 "$here/xvfb-latency.py" "$build/bin/verstel" "$work" "$fixes"
