#!/bin/sh
# Latency of the real program from the last byte of an RMC sentence written to its serial
# port (a pseudo-terminal) to changed pixels of the speed tile, on its own Xvfb display, at
# RATE fixes a second (default 10; the port is set to 115200 baud). Prints the median, p99 and
# maximum over FIXES fixes (default 300), after 30 fixes of warm-up, and the fixes missed. The
# method is described in bench/xvfb-latency.py. A benchmark, not a test: it reports, it judges
# nothing.
#
#   bench/xvfb-latency.sh BUILD_DIR [FIXES [RATE]]
#
# Needs Xvfb (Debian package xvfb), python3 and libX11.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/xvfb-display.sh"

usage() {
    echo "usage: $0 BUILD_DIR [FIXES [RATE]]" >&2
    exit 2
}

[ $# -ge 1 ] && [ $# -le 3 ] || usage
build=$(cd "$1" && pwd)
fixes=${2:-300}
rate=${3:-10}
case $fixes in '' | *[!0-9]*) usage ;; esac
case $rate in '' | *[!0-9]* | 0) usage ;; esac
here=$(cd "$(dirname "$0")" && pwd)
run_python_on_xvfb "$here/xvfb-latency.py" "$build/bin/verstel" "$fixes" "$rate"
