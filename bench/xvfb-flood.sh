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
build=$(cd "$1" && pwd)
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

DISPLAY=":$display" python3 "$here/xvfb-flood.py" "$build/bin/verstel" "$work"
