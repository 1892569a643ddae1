# Sourced by the Xvfb benchmarks: start_xvfb LOG [WxH] starts an Xvfb of its own (a screen of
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
