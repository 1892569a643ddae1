# Sourced by the Xvfb benchmarks. start_xvfb LOG [WxH] starts an Xvfb of its own (a screen of
# WxH, default 1024x768) on the first display number without a lock file, waits until it takes
# connections, and sets display and xvfb_pid.
start_xvfb() {
    display=99
    while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 "${2:-1024x768}x24" -nolisten tcp > "$1" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
}

# run_python_on_xvfb SCRIPT VERSTEL ARGS...: in a work directory of its own, removed afterwards,
# runs python3 SCRIPT VERSTEL WORK_DIR ARGS... on an Xvfb of its own (started with start_xvfb).
run_python_on_xvfb() {
    script=$1 verstel=$2
    shift 2
    [ -x "$verstel" ] || { echo "$0: $verstel is missing" >&2; exit 1; }
    command -v Xvfb > /dev/null || { echo "$0: Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
    work=$(mktemp -d)
    xvfb_pid=
    trap 'cleanup_python_on_xvfb' EXIT INT TERM
    start_xvfb "$work/xvfb.log"
    DISPLAY=":$display" PYTHONDONTWRITEBYTECODE=1 python3 "$script" "$verstel" "$work" "$@"
}

cleanup_python_on_xvfb() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
