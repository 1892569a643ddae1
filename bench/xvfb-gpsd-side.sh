#!/bin/sh
# CPU per GPS fix of verstel beside gpsd with its graphical client xgps, in one run on one
# Xvfb display: two verstel-gpssim instances play the same scripted drive (GGA, RMC and VTG at
# 10 fixes a second, 115200 baud) on two pseudo-terminals, one read by verstel, the other by
# gpsd (in the foreground, on a port of its own) whose client xgps draws on the same display.
# After a warm-up, each side's utime + stime (/proc/PID/stat; gpsd and xgps summed) over the
# same SECONDS is divided by the fixes sent in them, and the ratio verstel / (gpsd + xgps)
# printed. A benchmark, not a test: it reports, it judges nothing.
#
#   bench/xvfb-gpsd-side.sh BUILD_DIR [SECONDS]
#
# BUILD_DIR holds bin/verstel and bin/verstel-gpssim. SECONDS (default 60) is the measured
# span. Needs Xvfb (Debian package xvfb), gpsd (package gpsd) and xgps (package gpsd-clients).
set -eu
. "$(cd "$(dirname "$0")" && pwd)/xvfb-display.sh"

usage() {
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
}

[ $# -ge 1 ] && [ $# -le 2 ] || usage
need_build "$1"
seconds=${2:-60}
case $seconds in '' | *[!0-9]* | 0) usage ;; esac
rate=10
warmup=5

gpsd=$(command -v gpsd || echo /usr/sbin/gpsd)
[ -x "$gpsd" ] || { echo "$0: gpsd is missing (Debian package gpsd)" >&2; exit 1; }
need_tool xgps gpsd-clients

start_work_dir
mkdir "$work/verstel" "$work/gpsd"

start_xvfb "$work/xvfb.log"

# A port for gpsd of its own, by the display number, which no other run of these benchmarks
# holds.
port=$((29470 + display))

for side in verstel gpsd; do
    "$build/bin/verstel-gpssim" --dir "$work/$side" --port 1 --baud 115200 --rate $rate --loop --wait \
        > "$work/$side/sim.log" 2>&1 &
    started $!
done
for _ in $(seq 50); do
    [ -e "$work/verstel/com1" ] && [ -e "$work/gpsd/com1" ] && break
    sleep 0.1
done
[ -e "$work/gpsd/com1" ] || { cat "$work/gpsd/sim.log" >&2; exit 1; }

printf '[Config]\r\nGPS=1,115200\r\n' > "$work/verstel/Verstel.ini"
(cd "$work/verstel" && exec "$build/bin/verstel" -display ":$display") > "$work/verstel.log" 2>&1 &
app_pid=$!
started $app_pid
# -N: in the foreground; -n: read the device without waiting for a client; -b: read only.
"$gpsd" -N -n -b -S "$port" -F "$work/gpsd.sock" "$(readlink -f "$work/gpsd/com1")" > "$work/gpsd.log" 2>&1 &
gpsd_pid=$!
started $gpsd_pid
sleep 1
DISPLAY=":$display" xgps "localhost:$port" > "$work/xgps.log" 2>&1 &
xgps_pid=$!
started $xgps_pid

# utime + stime of a process, all its threads, in clock ticks.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

sleep $warmup
kill -0 $app_pid 2> /dev/null || { cat "$work/verstel.log" >&2; exit 1; }
kill -0 $gpsd_pid 2> /dev/null || { cat "$work/gpsd.log" >&2; exit 1; }
kill -0 $xgps_pid 2> /dev/null || { cat "$work/xgps.log" >&2; exit 1; }
hz=$(getconf CLK_TCK)
v0=$(ticks $app_pid) g0=$(ticks $gpsd_pid) x0=$(ticks $xgps_pid)
sleep "$seconds"
v1=$(ticks $app_pid) g1=$(ticks $gpsd_pid) x1=$(ticks $xgps_pid)
fixes=$((seconds * rate))
awk -v v=$((v1 - v0)) -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$seconds" -v f=$fixes 'BEGIN {
    printf "side by side on Xvfb, %d s at 10 Hz (%d fixes each), CPU ms per fix:\n", s, f
    printf "  verstel       %.3f\n", 1000 * v / hz / f
    printf "  gpsd          %.3f\n", 1000 * g / hz / f
    printf "  xgps          %.3f\n", 1000 * x / hz / f
    printf "  gpsd + xgps   %.3f\n", 1000 * (g + x) / hz / f
    if (g + x > 0)
        printf "  verstel / (gpsd + xgps) = %.2f\n", v / (g + x)
    else
        printf "  verstel / (gpsd + xgps): gpsd and xgps took no measurable time\n"
}'
