#!/bin/sh
# CPU cost of the real program per GPS fix: verstel on its own Xvfb display, fed through a
# pseudo-terminal by verstel-gpssim's scripted drive at 10 fixes a second (GGA, RMC and VTG at
# 115200 baud). After a warm-up, the process's utime + stime (/proc/PID/stat) over a fixed
# time is divided by the fixes sent in it. Then the same per thread, from the scheduler's own
# account in nanoseconds (/proc/PID/task/TID/schedstat; threads alive at both ends only), with the
# times each was put on a core and of those, the times it was preempted: on a virtual machine a
# thread's wake-up alone can cost tens of microseconds. A benchmark, not a test: it reports, it
# judges nothing.
#
#   bench/xvfb-cpu.sh BUILD_DIR [SECONDS] [--strace | --fullscreen]
#
# BUILD_DIR holds bin/verstel and bin/verstel-gpssim. SECONDS (default 60) is the measured
# span. With --strace, the same span is also run under `strace -c -f -p PID` and the system
# calls per second are printed. With --fullscreen, verstel runs as in the car: `--fullscreen` on
# a 1024 x 600 screen (scaled by 1.386). Needs Xvfb (Debian package xvfb) and, for --strace,
# strace.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/xvfb-display.sh"

usage() {
    echo "usage: $0 BUILD_DIR [SECONDS] [--strace | --fullscreen]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
need_build "$1"
seconds=${2:-60}
trace=no
screen=1024x768
fullscreen=
case ${3:-} in
'') ;;
--strace) trace=yes ;;
--fullscreen)
    screen=1024x600
    fullscreen=--fullscreen
    ;;
*) usage ;;
esac
case $seconds in '' | *[!0-9]*) usage ;; esac
rate=10
warmup=3

[ $trace = no ] || need_tool strace strace

start_work_dir
start_xvfb "$work/xvfb.log" $screen

printf '[Config]\r\nGPS=1,115200\r\n' > "$work/Verstel.ini"
"$build/bin/verstel-gpssim" --dir "$work" --port 1 --baud 115200 --rate $rate --loop --wait \
    > "$work/sim.log" 2>&1 &
started $!
sleep 0.3
(cd "$work" && exec "$build/bin/verstel" $fullscreen -display ":$display") > "$work/verstel.log" 2>&1 &
app_pid=$!
started $app_pid

# utime + stime of the process, all its threads, in clock ticks.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$app_pid/stat"
}

# One line a thread: id, name, ns on a core, times put on a core, times preempted.
threads() {
    for task in "/proc/$app_pid"/task/*; do
        read -r ns _ runs < "$task/schedstat"
        echo "${task##*/} $(tr ' ' _ < "$task/comm") $ns $runs $(awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "$task/status")"
    done | sort
}

sleep $warmup
kill -0 $app_pid 2> /dev/null || { cat "$work/verstel.log" >&2; exit 1; }
hz=$(getconf CLK_TCK)
before=$(ticks)
threads > "$work/threads-before"
sleep "$seconds"
after=$(ticks)
threads > "$work/threads-after"
fixes=$((seconds * rate))
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v f=$fixes 'BEGIN {
    cpu = t / hz
    printf "verstel on Xvfb, %d s at 10 Hz (%d fixes): %.2f CPU s, %.3f ms per fix, %.2f %% of a core\n",
           s, f, cpu, 1000 * cpu / f, 100 * cpu / s
}'
join "$work/threads-before" "$work/threads-after" | awk -v f=$fixes '
    # id name ns runs preempted (before), then name ns runs preempted (after)
    $8 > $4 { printf "  thread %-15s %.3f ms per fix, %.2f times on a core per fix (%.2f preempted)\n",
                    $2, ($7 - $3) / 1e6 / f, ($8 - $4) / f, ($9 - $5) / f }'

if [ $trace = yes ]; then
    timeout -s INT "$seconds" strace -c -f -p $app_pid -o "$work/strace.txt" > /dev/null 2>&1 || true
    echo "system calls per second over $seconds s (strace -c -f):"
    awk -v s="$seconds" '
        $1 ~ /^-/ { next }
        $NF == "total" { printf "  total %.0f/s\n", $(NF-2) / s; next }
        NF >= 5 && $1 ~ /^[0-9.]+$/ { printf "  %-16s %8.1f/s\n", $NF, $4 / s }
    ' "$work/strace.txt"
fi
