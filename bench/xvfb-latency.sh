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
run_python_on_xvfb "$here/xvfb-latency.py" "$build/bin/verstel" "$fixes"
