#!/bin/sh
# Instructions the real program executes per GPS fix, counted by valgrind's callgrind: verstel
# on its own Xvfb display, fed through a pseudo-terminal by verstel-gpssim's scripted drive at
# 10 fixes a second (GGA, RMC and VTG at 115200 baud), as bench/xvfb-cpu.sh runs it. Counting
# starts after the warm-up and covers SECONDS; the count divided by the fixes sent in that time
# is the figure. Unlike CPU time, the count hardly depends on the machine's load, so it compares
# two builds run at different times. A benchmark, not a test: it reports, it judges nothing.
#
#   bench/xvfb-callgrind.sh BUILD_DIR [SECONDS] [OUT_FILE]
#
# BUILD_DIR holds bin/verstel and bin/verstel-gpssim. SECONDS (default 20) is the counted span.
# With OUT_FILE, callgrind's profile of the span is kept there (for callgrind_annotate or
# kcachegrind). The program runs some 50 times slower under callgrind, so its start takes long:
# the drive (which waits for the port to be opened) and the warm-up of 3 s start when the
# program has opened the port, and the span covers the same part of the drive as
# bench/xvfb-cpu.sh's. Needs Xvfb (Debian package xvfb) and valgrind.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/xvfb-display.sh"

usage() {
    echo "usage: $0 BUILD_DIR [SECONDS] [OUT_FILE]" >&2
    exit 2
}

[ $# -ge 1 ] && [ $# -le 3 ] || usage
need_build "$1"
seconds=${2:-20}
out=${3:-}
case $seconds in '' | *[!0-9]* | 0) usage ;; esac
rate=10
warmup=3

need_tool valgrind valgrind
need_tool callgrind_control valgrind

start_work_dir
start_xvfb "$work/xvfb.log"

printf '[Config]\r\nGPS=1,115200\r\n' > "$work/Verstel.ini"
"$build/bin/verstel-gpssim" --dir "$work" --port 1 --baud 115200 --rate $rate --loop --wait \
    > "$work/sim.log" 2>&1 &
started $!
sleep 0.3
(cd "$work" && exec valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/callgrind.out" \
    "$build/bin/verstel" -display ":$display") > "$work/verstel.log" 2>&1 &
app_pid=$!
started $app_pid

# The port is open once the program holds the pseudo-terminal the link com1 names.
pty=
for _ in $(seq 600); do
    [ -n "$pty" ] || pty=$(readlink "$work/com1" 2> /dev/null || true)
    [ -n "$pty" ] && ls -l "/proc/$app_pid/fd" 2> /dev/null | grep -q -- "-> $pty\$" && break
    kill -0 $app_pid 2> /dev/null || { cat "$work/verstel.log" >&2; exit 1; }
    sleep 0.1
done
ls -l "/proc/$app_pid/fd" 2> /dev/null | grep -q -- "-> $pty\$" \
    || { echo "$0: verstel did not open the port within 60 s" >&2; exit 1; }
sleep "$warmup"
callgrind_control -i on $app_pid > /dev/null 2>&1
sleep "$seconds"
callgrind_control -d $app_pid > /dev/null 2>&1
# The dump is written by the program's own threads: wait until it is there.
for _ in $(seq 100); do
    dump=$(ls "$work"/callgrind.out.* 2> /dev/null | head -n 1)
    [ -n "$dump" ] && grep -q '^totals:' "$dump" && break
    sleep 0.2
done
[ -n "$dump" ] || { echo "$0: callgrind wrote no profile" >&2; exit 1; }
[ -z "$out" ] || cp "$dump" "$out"
awk -v s="$seconds" -v f=$((seconds * rate)) '/^totals:/ {
    printf "verstel on Xvfb under callgrind, %d s at 10 Hz (%d fixes): %.0f instructions, %.0f per fix\n",
           s, f, $2, $2 / f
}' "$dump"
