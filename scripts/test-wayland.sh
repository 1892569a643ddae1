#!/usr/bin/env bash
# verstel as a native Wayland client (Qt's wayland platform) under two kiosk compositors, run as
# an unprivileged user (cage refuses root). The pictures are the compositors' own captures of
# their outputs, compared with the offscreen dashboard:
#
# - cage (its fixed 1280 x 720 headless output; WLR_BACKENDS=headless, WLR_LIBINPUT_NO_DEVICES=1,
#   WLR_RENDERER=pixman), pictures by grim: the window must be the whole dashboard at the
#   output's top-left corner (no title bar drawn). --fullscreen must ask for the full-screen
#   state, get a 1280 x 720 configure from cage and attach 1280 x 720 buffers; the idle
#   inhibitor is made on the dashboard's surface and destroyed. The picture of --fullscreen is
#   taken on cage's output turned 180 degrees (cage -r -r), and grim turns it back: on an
#   unturned output cage 0.1.4 scans a full-screen client's buffer out directly, grim's capture
#   stops that for one frame, and cage renders that frame with only the damage since its last
#   rendered one, which holds none of the client: grim gets the black background. A turned
#   output never takes the client's (unturned) buffer directly, so every frame is composed.
#   With two outputs (WLR_HEADLESS_OUTPUTS=2) cage spans the window over both: the dashboard
#   must be scaled for 2560 x 720. The kiosk unit's command line
#   (packaging/verstel-kiosk@.service) is run under cage as well.
# - weston with kiosk-shell at 800 x 480 and 1024 x 600: --fullscreen as above at the output's
#   size on the headless backend; weston offers no idle inhibitor, and verstel says so in one
#   line. weston 10's kiosk-shell shows a window only once it can give it a seat's focus, and
#   the headless backend has no seat: nothing but the black background is ever on its output.
#   The picture is taken on weston's X11 backend in Xvfb instead (a seat with a pointer), with
#   --debug and weston-screenshooter.
# - weston's desktop-shell (a desktop with its panel) at 1024 x 600 on the X11 backend: the
#   full-screen dashboard covers the panel, pictured as above.
#
#   ./scripts/test-wayland.sh [BUILD_DIR]    (default build/, with the tests built)
# As root the compositors run as the user verstel-test, made if missing (useradd --system).
# Exit status 77 (skipped) when cage, weston, grim, Xvfb or Qt's Wayland platform is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
verstel=$build/bin/verstel
diff_tool=$build/bin/picture-diff

fail() {
  echo "test-wayland.sh: $*" >&2
  exit 1
}
skip() {
  echo "test-wayland.sh: skipped: $*"
  exit 77
}
for tool in "$verstel" "$diff_tool"; do
  [ -x "$tool" ] || fail "$tool is missing: build $build with -DVERSTEL_BUILD_TESTS=ON"
done
for program in cage weston weston-screenshooter grim Xvfb; do
  command -v $program > /dev/null || skip "$program is not installed (scripts/install-deps.sh)"
done
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so > /dev/null 2>&1 ||
  skip "Qt's Wayland platform is not installed (Debian package qt6-wayland)"

work=$(mktemp -d /tmp/verstel-wayland-XXXXXX)
chmod 0755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Who runs the compositors and verstel: this user, or verstel-test when this is root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=verstel-test
  id "$user" > /dev/null 2>&1 || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  as_user=(runuser -u "$user" --)
  chown "$user" "$work"
fi
runtime=$work/runtime
mkdir -m 0700 "$runtime"
[ ${#as_user[@]} -eq 0 ] || chown "$user" "$runtime"
run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" \
    VERSTEL_DATA_DIR="$root/res" "$@"
}
config=$work/config
mkdir "$config"
[ ${#as_user[@]} -eq 0 ] || chown "$user" "$config"
# No receiver: every dashboard shows the same opening error.
no_receiver=(--gps /dev/verstel-no-receiver)

# The offscreen dashboard: in its window, or full screen on a WIDTH x HEIGHT panel. Grabbed after
# 5 s, as every compositor's picture below is taken 4 s or more after the start: by then the quiet
# feed (no receiver) has greyed the speed tile in both.
offscreen() {
  local out=$1 size=${2:-}
  if [ -z "$size" ]; then
    (cd "$config" && QT_QPA_PLATFORM=offscreen "$verstel" "${no_receiver[@]}" --screenshot "$out" --quit-after 5 2> /dev/null)
  else
    local w=${size%x*} h=${size#*x}
    echo "{\"screens\": [{\"name\": \"panel\", \"x\": 0, \"y\": 0, \"width\": $w, \"height\": $h," \
      "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}" > "$work/screen-$size.json"
    (cd "$config" && QT_QPA_PLATFORM=offscreen:configfile=$work/screen-$size.json "$verstel" "${no_receiver[@]}" \
      --fullscreen --screenshot "$out" --quit-after 5 2> /dev/null)
  fi
}

# Checks verstel --fullscreen's protocol log: the full-screen request, a configure of the
# output's size, buffers of that size, and the idle inhibitor when the compositor offers one.
check_fullscreen_protocol() {
  local log=$1 size=$2 inhibitor=$3
  local w=${size%x*} h=${size#*x}
  grep -Eq -- '-> xdg_toplevel@[0-9]+\.set_fullscreen\(' "$log" || fail "$log: no set_fullscreen request"
  grep -Eq "xdg_toplevel@[0-9]+\.configure\($w, $h, " "$log" || fail "$log: no $w x $h configure"
  grep -Eq -- "-> wl_shm_pool@[0-9]+\.create_buffer\(new id wl_buffer@[0-9]+, 0, $w, $h, " "$log" ||
    fail "$log: no $w x $h buffer"
  # The dashboard's own surface: the one given the last xdg_surface (before it, --fullscreen
  # shows a small window only to learn the full-screen size, and destroys it).
  local surface
  surface=$(sed -n 's/.*-> xdg_wm_base@[0-9]*\.get_xdg_surface(new id xdg_surface@[0-9]*, \(wl_surface@[0-9]*\)).*/\1/p' "$log" | tail -1)
  [ -n "$surface" ] || fail "$log: no xdg_surface"
  if [ "$inhibitor" = offered ]; then
    local made
    made=$(sed -n "s/.*-> zwp_idle_inhibit_manager_v1@[0-9]*\.create_inhibitor(new id \(zwp_idle_inhibitor_v1@[0-9]*\), $surface).*/\1/p" "$log")
    [ -n "$made" ] || fail "$log: no idle inhibitor on the dashboard's $surface"
    grep -Eq -- "-> $made\.destroy\(\)" "$log" || fail "$log: the idle inhibitor $made was not destroyed"
    echo "idle inhibitor $made made on $surface and destroyed"
  else
    if grep -q create_inhibitor "$log"; then fail "$log: an inhibitor without the compositor's manager"; fi
    [ "$(grep -c 'offers no idle inhibitor' "$log")" = 1 ] || fail "$log: not one line about the missing inhibitor"
    echo "no idle inhibitor offered: said once on stderr"
  fi
}

echo "== cage: the dashboard in its window"
offscreen "$work/window-offscreen.png"
run WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman QT_QPA_PLATFORM=wayland \
  timeout 60 cage -- sh -c "cd '$config' && '$verstel' ${no_receiver[*]} --quit-after 10 & sleep 6; grim '$work/cage-window.png'; wait" \
  > "$work/cage-window.log" 2>&1 || { cat "$work/cage-window.log"; fail "cage with verstel failed"; }
# Headless cage renders no frames of its own, and Qt commits a new buffer only after the
# compositor's frame callback: the picture may show the status and speed texts of a frame
# before the offscreen one (about 1,500 pixels). A title bar or a cut bottom row differs in
# over 20,000.
echo -n "window at the output's corner against the offscreen dashboard: "
"$diff_tool" --at 0,0 "$work/cage-window.png" "$work/window-offscreen.png" 3000 ||
  fail "the window under cage is not the whole dashboard at 0,0 (a title bar, or cut)"

# The compositors' pictures of --fullscreen against the offscreen full-screen dashboard: at most
# 1 % of the output's pixels may differ. A picture may be of a frame before the offscreen one
# (the status and speed texts, about 1,500 pixels at factor 1, times the factor squared), and
# weston's holds the pointer (24 x 24). An unscaled dashboard, one scaled for another size or
# moved by a pixel differs in far more.
check_full_picture() {
  local picture=$1 size=$2
  local w=${size%x*} h=${size#*x}
  echo -n "full-screen picture against the offscreen dashboard: "
  "$diff_tool" "$work/full-offscreen-$size.png" "$picture" $((w * h / 100)) ||
    fail "$picture: verstel --fullscreen on the $size output is not the dashboard scaled as off screen"
}

echo "== cage: --fullscreen on its 1280 x 720 output"
offscreen "$work/full-offscreen-1280x720.png" 1280x720
run WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman QT_QPA_PLATFORM=wayland \
  timeout 60 cage -- sh -c "cd '$config' && WAYLAND_DEBUG=client '$verstel' ${no_receiver[*]} --fullscreen \
    --quit-after 4 2> '$work/cage-full-client.log'" \
  > "$work/cage-full.log" 2>&1 || { cat "$work/cage-full.log"; tail "$work/cage-full-client.log"; fail "cage with verstel --fullscreen failed"; }
check_fullscreen_protocol "$work/cage-full-client.log" 1280x720 offered

echo "== cage: --fullscreen on its output turned 180 degrees, pictured by grim"
run WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman QT_QPA_PLATFORM=wayland \
  timeout 60 cage -r -r -- sh -c "cd '$config' && '$verstel' ${no_receiver[*]} --fullscreen --quit-after 8 & sleep 5; \
    grim '$work/cage-full.png'; wait" \
  > "$work/cage-turned.log" 2>&1 || { cat "$work/cage-turned.log"; fail "cage -r -r with verstel --fullscreen failed"; }
check_full_picture "$work/cage-full.png" 1280x720

echo "== cage: --fullscreen over two outputs of 1280 x 720 side by side"
# cage spans a full-screen window over all its outputs (-m extend) and gives its size only once
# the window has shown a first picture: the dashboard is scaled for 2560 x 720, not for the
# first output.
offscreen "$work/full-offscreen-2560x720.png" 2560x720
run WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman QT_QPA_PLATFORM=wayland \
  timeout 60 cage -r -r -- sh -c "cd '$config' && WAYLAND_DEBUG=client '$verstel' ${no_receiver[*]} --fullscreen \
    --quit-after 8 2> '$work/cage-two-client.log' & sleep 5; grim '$work/cage-two.png'; wait" \
  > "$work/cage-two.log" 2>&1 || { cat "$work/cage-two.log"; tail "$work/cage-two-client.log"; fail "cage with two outputs failed"; }
check_fullscreen_protocol "$work/cage-two-client.log" 2560x720 offered
check_full_picture "$work/cage-two.png" 2560x720

echo "== the kiosk unit's command under cage"
# ExecStart and Environment of packaging/verstel-kiosk@.service as they are, with the built
# verstel-session (it runs this build's verstel) and --quit-after 4 added: the dashboard full
# screen with the inhibitor, in the user's ~/.config/verstel.
unit=$root/packaging/verstel-kiosk@.service
session=$work/verstel-session
sed "s|^exec .*/verstel\"|exec \"$verstel\"|" "$build/packaging/verstel-session" > "$session"
chmod 0755 "$session"
grep -q "^exec \"$verstel\"" "$session" || fail "$build/packaging/verstel-session: no exec line of verstel"
read -r -a unit_command <<< "$(sed -n 's/^ExecStart=//p' "$unit")"
read -r -a unit_environment <<< "$(sed -n 's/^Environment=//p' "$unit")"
[ ${#unit_command[@]} -gt 0 ] || fail "$unit: no ExecStart"
unit_command=("${unit_command[@]/#\/usr\/bin\/verstel-session/$session}")
run "${unit_environment[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WAYLAND_DEBUG=client \
  timeout 60 "${unit_command[@]}" --quit-after 4 > "$work/unit.log" 2>&1 ||
  { tail "$work/unit.log"; fail "the kiosk unit's command failed"; }
check_fullscreen_protocol "$work/unit.log" 1280x720 offered
[ -d "$work/.config/verstel" ] || fail "the kiosk unit's command made no ~/.config/verstel"

# Runs a command in the background as run does, and sets started_pid to the command's own pid
# (written to the file named first): runuser passes no SIGTERM on to it. job_pid is the job's.
run_background() {
  local pid_file=$1
  shift
  run sh -c 'echo $$ > "$0"; exec "$@"' "$pid_file" "$@" &
  job_pid=$!
  for _ in $(seq 100); do
    [ -s "$pid_file" ] && break
    sleep 0.1
  done
  started_pid=$(cat "$pid_file")
  pids+=("$started_pid")
}

# Starts weston on the socket named first with the arguments after it, in the environment
# weston_env adds, with the shell weston_shell.
weston_env=()
weston_shell=kiosk-shell.so
start_weston() {
  local socket=$1
  shift
  run_background "$work/$socket.pid" env "${weston_env[@]}" timeout 60 weston --shell="$weston_shell" --use-pixman \
    --socket="$socket" "$@" > "$work/$socket.log" 2>&1
  weston_pid=$started_pid weston_job=$job_pid
  for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && return
    sleep 0.1
  done
  cat "$work/$socket.log"
  fail "weston did not start"
}
stop_weston() {
  kill "$weston_pid"
  wait "$weston_job" 2> /dev/null || true
}

# Xvfb for weston's X11 backend, on the first free display (-displayfd).
run_background "$work/xvfb.pid" Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$work/xvfb-display" \
  > "$work/xvfb.log" 2>&1 < /dev/null
for _ in $(seq 100); do
  [ -s "$work/xvfb-display" ] && break
  sleep 0.1
done
display=:$(cat "$work/xvfb-display")
[ "$display" != : ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }

# verstel --fullscreen under weston with the shell named first on its X11 backend in Xvfb, on the
# socket named second, at the size named third: weston-screenshooter's picture of the output
# against the offscreen dashboard, and the protocol checks.
x11_full_picture() {
  local shell=$1 socket=$2 size=$3
  local w=${size%x*} h=${size#*x}
  weston_env=(DISPLAY="$display")
  weston_shell=$shell
  start_weston "$socket" --backend=x11-backend.so --width="$w" --height="$h" --debug
  (cd "$config" && run WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$verstel" \
    "${no_receiver[@]}" --fullscreen --quit-after 7 2> "$work/$socket-client.log") &
  local client_pid=$!
  local shots=$work/shots-$socket
  mkdir "$shots"
  [ ${#as_user[@]} -eq 0 ] || chown "$user" "$shots"
  sleep 5
  (cd "$shots" && run WAYLAND_DISPLAY="$socket" weston-screenshooter) ||
    { cat "$work/$socket.log"; fail "weston-screenshooter failed"; }
  wait "$client_pid" || { tail "$work/$socket-client.log"; fail "verstel under weston's $shell on the X11 backend failed"; }
  stop_weston
  check_fullscreen_protocol "$work/$socket-client.log" "$size" none
  local pictures=("$shots"/*.png)
  [ -f "${pictures[0]}" ] || fail "weston-screenshooter wrote no picture"
  check_full_picture "${pictures[0]}" "$size"
}

for size in 800x480 1024x600; do
  w=${size%x*} h=${size#*x}
  offscreen "$work/full-offscreen-$size.png" "$size"
  echo "== weston kiosk-shell $size, headless: --fullscreen"
  weston_env=()
  weston_shell=kiosk-shell.so
  start_weston "verstel-test-$size" --backend=headless-backend.so --width="$w" --height="$h"
  (cd "$config" && run WAYLAND_DISPLAY="verstel-test-$size" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$verstel" \
    "${no_receiver[@]}" --fullscreen --quit-after 3 2> "$work/weston-client-$size.log") ||
    { tail "$work/weston-client-$size.log"; fail "verstel under weston failed"; }
  stop_weston
  check_fullscreen_protocol "$work/weston-client-$size.log" "$size" none

  echo "== weston kiosk-shell $size, X11 backend: --fullscreen pictured by weston-screenshooter"
  x11_full_picture kiosk-shell.so "verstel-x11-$size" "$size"
done

# A desktop compositor: weston's desktop-shell with its panel, on the X11 backend.
echo "== weston desktop-shell 1024x600, X11 backend: --fullscreen over its panel"
x11_full_picture desktop-shell.so verstel-desktop 1024x600
echo "== Wayland tests passed"
