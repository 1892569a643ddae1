#!/usr/bin/env bash
# Builds the .deb from a build directory configured with -DCMAKE_INSTALL_PREFIX=/usr, checks what
# it holds (files, paths, dependencies, lintian, the desktop entry), then installs it with apt-get
# into a minimal Debian bookworm root made by mmdebstrap, checks the systemd user unit there, runs
# verstel --version and an offscreen dashboard fed by the GPS simulator in a fresh
# ~/.config/verstel, checks that the installed sounds are the ones played, and purges the package.
#
#   ./scripts/test-package.sh [BUILD_DIR]        (default build/; run as root)
#
# VERSTEL_DEBIAN_MIRROR picks the mirror of the clean root (default http://deb.debian.org/debian).
# VERSTEL_PACKAGE_STAGING=1, or a root that cannot be made (no mirror reachable), runs the
# program from the package unpacked into a staging directory on this machine instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
export QT_QPA_PLATFORM=offscreen

fail() {
  echo "test-package.sh: $*" >&2
  exit 1
}
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
[ "$(cache_value CMAKE_INSTALL_PREFIX)" = /usr ] || fail "configure $build with -DCMAKE_INSTALL_PREFIX=/usr"
version=$(cache_value CMAKE_PROJECT_VERSION)
work=$(mktemp -d /tmp/verstel-package-XXXXXX)
chroot_dir=$work/root
cleanup() {
  for m in dev/pts proc; do
    if mountpoint -q "$chroot_dir/$m" 2> /dev/null; then umount "$chroot_dir/$m"; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

echo "== building the package"
(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/verstel_"$version"_*.deb)
echo "$deb"

echo "== contents"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $6}' | sed 's|\./|/|' | sort > "$work/files"
cat > "$work/expected" <<EOF
-rw-r--r-- /usr/lib/systemd/user/verstel.service
-rw-r--r-- /usr/share/applications/verstel.desktop
-rw-r--r-- /usr/share/doc/verstel/README.md
-rw-r--r-- /usr/share/doc/verstel/changelog.gz
-rw-r--r-- /usr/share/doc/verstel/copyright
-rw-r--r-- /usr/share/doc/verstel/examples/60-verstel-gps.rules
-rw-r--r-- /usr/share/doc/verstel/examples/verstel-kiosk@.service
-rw-r--r-- /usr/share/icons/hicolor/128x128/apps/verstel.png
-rw-r--r-- /usr/share/icons/hicolor/32x32/apps/verstel.png
-rw-r--r-- /usr/share/icons/hicolor/64x64/apps/verstel.png
-rw-r--r-- /usr/share/verstel/Image00151.png
-rw-r--r-- /usr/share/verstel/Kamera.wav
-rw-r--r-- /usr/share/verstel/Warnung1.wav
-rw-r--r-- /usr/share/verstel/Warnung2.wav
-rw-r--r-- /usr/share/verstel/tada.wav
-rwxr-xr-x /usr/bin/verstel
-rwxr-xr-x /usr/bin/verstel-cameras
-rwxr-xr-x /usr/bin/verstel-gpssim
-rwxr-xr-x /usr/bin/verstel-nmea
-rwxr-xr-x /usr/bin/verstel-session
EOF
sort -o "$work/expected" "$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the list above"
dpkg-deb -x "$deb" "$work/unpacked"
for f in Warnung1.wav Warnung2.wav Kamera.wav tada.wav Image00151.png; do
  cmp "$root/res/$f" "$work/unpacked/usr/share/verstel/$f" || fail "$f differs from res/$f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depends_names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<< "$depends")
# The fonts and Qt's platform plugins are loaded at run time; the libraries come from dpkg-shlibdeps.
for p in fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra qt6-qpa-plugins \
  libqt6widgets6 libqt6gui6 libqt6core6 libasound2 libsndfile1 libstdc++6 libc6; do
  grep -Fqx -- "$p" <<< "$depends_names" || fail "Depends lacks $p"
done
if grep -Eq 'gtest|gmock|benchmark' <<< "$depends_names"; then fail "the package depends on test libraries"; fi

echo "== lintian (errors fail, warnings are listed)"
lintian --fail-on error "$deb"

echo "== desktop entry"
desktop-file-validate "$work/unpacked/usr/share/applications/verstel.desktop"

# Runs a command in the clean root, or on this machine for the staging run.
in_root() {
  if [ -n "${staging:-}" ]; then
    env "$@"
  else
    chroot "$chroot_dir" env PATH=/usr/sbin:/usr/bin:/sbin:/bin XDG_RUNTIME_DIR=/tmp/runtime "$@"
  fi
}

echo "== clean root"
staging=${VERSTEL_PACKAGE_STAGING:-}
mirror=${VERSTEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ -z "$staging" ]; then
  command -v mmdebstrap > /dev/null || fail "mmdebstrap is missing (scripts/install-deps.sh installs it)"
  if mmdebstrap --variant=apt --mode=root --skip=cleanup/apt/lists --include=systemd,strace \
    bookworm "$chroot_dir" "deb $mirror bookworm main" > "$work/mmdebstrap.log" 2>&1; then
    mount -t proc proc "$chroot_dir/proc"
    # The simulator's pseudo-terminal.
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$chroot_dir/dev/pts"
    cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
    cp "$deb" "$chroot_dir/tmp/"
    in_root DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
      "/tmp/$(basename "$deb")" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
    tail -1 "$work/apt.log"
    prefix=/usr
    echo "installed with apt-get into a bookworm root made by mmdebstrap"
  else
    tail -5 "$work/mmdebstrap.log"
    echo "test-package.sh: no clean root could be made; running from a staging directory instead"
    staging=1
  fi
fi
if [ -n "$staging" ]; then
  prefix=$work/unpacked/usr
  # The compiled-in /usr/share/verstel is not there: point the program at the staged copy.
  export VERSTEL_DATA_DIR=$prefix/share/verstel
  echo "running from the package unpacked into $work/unpacked (not installed)"
fi
# Where a path of the root is seen from here.
host_path() {
  if [ -n "$staging" ]; then echo "$1"; else echo "$chroot_dir$1"; fi
}

echo "== systemd user unit"
if [ -z "$staging" ]; then
  mkdir -p -m 0700 "$chroot_dir/tmp/runtime"
  in_root systemd-analyze --user verify /usr/lib/systemd/user/verstel.service
else
  # On this machine the unit's ExecStart is not installed: check it with the staged program.
  sed "s|/usr/bin/|$prefix/bin/|" "$prefix/lib/systemd/user/verstel.service" > "$work/verstel.service"
  mkdir -p -m 0700 "$work/runtime"
  XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user verify "$work/verstel.service"
fi

echo "== the kiosk unit (an example of the package)"
# A system unit: checked by this machine's systemd as an instance for a user. verify only warns
# on a bad setting (its status stays 0), so any line it prints fails the test; it needs the
# command (cage) installed here.
units=$work/units
mkdir "$units"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/verstel/examples/verstel-kiosk@.service > "$units/verstel-kiosk@.service"
if command -v cage > /dev/null; then
  systemd-analyze verify "$units/verstel-kiosk@driver.service" > "$work/kiosk-verify.log" 2>&1 ||
    { cat "$work/kiosk-verify.log"; fail "systemd-analyze verify rejects the kiosk unit"; }
  [ ! -s "$work/kiosk-verify.log" ] || { cat "$work/kiosk-verify.log"; fail "systemd-analyze verify warns about the kiosk unit"; }
  echo "verified"
else
  echo "not verified: cage is not installed here (scripts/install-deps.sh)"
fi

echo "== verstel --version"
shown=$(in_root "$prefix/bin/verstel" --version)
echo "$shown"
[ "$shown" = "verstel $version" ] || fail "expected 'verstel $version'"

echo "== first start in a fresh ~/.config/verstel"
home=/tmp/home
config=$home/.config/verstel
if [ -n "$staging" ]; then home=$work/home; config=$home/.config/verstel; fi
rm -rf "$(host_path "$home")"
mkdir -p "$(host_path "$home")"
if [ -z "$staging" ]; then
  in_root HOME=$home verstel-session --screenshot $home/first.png --quit-after 1
else
  (mkdir -p "$config" && cd "$config" && "$prefix/bin/verstel" --screenshot "$home/first.png" --quit-after 1)
fi
[ -d "$(host_path "$config")" ] || fail "verstel-session made no $config"
[ -s "$(host_path "$home/first.png")" ] || fail "no screenshot of the first start"
for f in Warnung1.wav Warnung2.wav Kamera.wav tada.wav Image00151.png; do
  [ ! -e "$(host_path "$config/$f")" ] || fail "$f was copied into $config"
done

echo "== a drive from the GPS simulator: the run's results play the installed tada.wav"
# Ten times faster than real time, so the full-throttle run ends about 3 s after the start.
in_root "$prefix/bin/verstel-gpssim" --dir "$config" --port 1 --wait --speed 10 --baud 115200 > "$work/gpssim.log" 2>&1 &
sim=$!
for _ in $(seq 100); do
  [ -L "$(host_path "$config/com1")" ] && break
  sleep 0.1
done
[ -L "$(host_path "$config/com1")" ] || { cat "$work/gpssim.log"; fail "the simulator made no link com1"; }
if [ -z "$staging" ]; then
  in_root HOME=$home strace -f -qq -e trace=openat -o /tmp/open.trace \
    verstel-session --screenshot $home/drive.png --quit-after 8 --print-tiles > "$work/tiles.txt"
else
  (cd "$config" && strace -f -qq -e trace=openat -o "$work/open.trace" \
    "$prefix/bin/verstel" --screenshot "$home/drive.png" --quit-after 8 --print-tiles > "$work/tiles.txt")
fi
kill "$sim" 2> /dev/null || true
wait "$sim" 2> /dev/null || true
[ -s "$(host_path "$home/drive.png")" ] || fail "no screenshot of the drive"
grep -q "100 км/ч" "$work/tiles.txt" || fail "the dashboard showed no 0-100 run"
trace=$(host_path /tmp/open.trace)
if [ -n "$staging" ]; then trace=$work/open.trace; fi
grep -E '\.wav' "$trace" || true
grep -Eq "openat\(AT_FDCWD, \"$prefix/share/verstel/tada.wav\", O_RDONLY\) = [0-9]+" "$trace" ||
  fail "the installed tada.wav was not opened"

if [ -z "$staging" ]; then
  echo "== removing the package"
  in_root DEBIAN_FRONTEND=noninteractive apt-get purge -y verstel > "$work/purge.log" 2>&1 ||
    { cat "$work/purge.log"; fail "apt-get purge failed"; }
  for p in /usr/bin/verstel /usr/bin/verstel-session /usr/share/verstel /usr/share/doc/verstel \
    /usr/lib/systemd/user/verstel.service /usr/share/applications/verstel.desktop; do
    [ ! -e "$chroot_dir$p" ] || fail "$p is left after the purge"
  done
  if in_root dpkg-query -W verstel > /dev/null 2>&1; then fail "dpkg still knows verstel"; fi
  # The driver's own directory stays.
  [ -d "$(host_path "$config")" ] || fail "the purge removed $config"
fi
echo "== package test passed"
