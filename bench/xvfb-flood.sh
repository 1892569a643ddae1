#!/bin/sh
# A flood of bytes that make no sentence on the real program's serial port (a pseudo-terminal),
# on its own Xvfb display: resident memory before and after, and how soon after the stream's
# end a press on the speed tile shows. The floods and the method are described in
# bench/xvfb-flood.py. A benchmark, not a test: it reports, it judges nothing.
#
#   bench/xvfb-flood.sh BUILD_DIR
#
# Needs Xvfb (Debian package xvfb), python3, libX11 and libXtst.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/xvfb-display.sh"

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
run_python_on_xvfb "$here/xvfb-flood.py" "$build/bin/verstel"
