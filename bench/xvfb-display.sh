# Sourced by the Xvfb benchmarks: what they share to check their tools, keep a work directory
# and the processes they start, and start an Xvfb of their own.

# need_build BUILD_DIR: sets build to the directory's absolute path; stops when it does not
# hold bin/verstel and bin/verstel-gpssim.
need_build() {
    build=$(cd "$1" && pwd) || exit 1
    for tool in "$build/bin/verstel" "$build/bin/verstel-gpssim"; do
        [ -x "$tool" ] || { echo "$0: $tool is missing" >&2; exit 1; }
    done
}

# need_tool COMMAND PACKAGE: stops, naming the Debian package, when COMMAND is not found.
need_tool() {
    command -v "$1" > /dev/null || { echo "$0: $1 is missing (Debian package $2)" >&2; exit 1; }
}

# start_work_dir: makes a work directory of its own ($work). On exit it is removed, and every
# process handed to started (and the Xvfb of start_xvfb) is stopped, the last started first.
start_work_dir() {
    work=$(mktemp -d)
    started_pids=
    trap stop_started EXIT INT TERM
}

# started PID: a process stop_started stops.
started() {
    started_pids="$1 $started_pids"
}

stop_started() {
    for pid in $started_pids; do
        kill "$pid" 2> /dev/null || true
    done
    wait 2> /dev/null || true
    rm -rf "$work"
}

# start_xvfb LOG [WxH] starts an Xvfb of its own (a screen of WxH, default 1024x768) on the
# first display number without a lock file, waits until it takes connections, and sets display
# and xvfb_pid. It is stopped with the processes of start_work_dir.
start_xvfb() {
    need_tool Xvfb xvfb
    display=99
    while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 "${2:-1024x768}x24" -nolisten tcp > "$1" 2>&1 &
    xvfb_pid=$!
    started $xvfb_pid
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
}

# run_python_on_xvfb SCRIPT VERSTEL ARGS...: in a work directory of its own, removed afterwards,
# runs python3 SCRIPT VERSTEL WORK_DIR ARGS... on an Xvfb of its own.
run_python_on_xvfb() {
    script=$1 verstel=$2
    shift 2
    [ -x "$verstel" ] || { echo "$0: $verstel is missing" >&2; exit 1; }
    start_work_dir
    start_xvfb "$work/xvfb.log"
    DISPLAY=":$display" PYTHONDONTWRITEBYTECODE=1 python3 "$script" "$verstel" "$work" "$@"
}
