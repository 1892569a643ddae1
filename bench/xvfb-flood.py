#!/usr/bin/env python3
# A receiver that floods the port with bytes that make no sentence (NUL, as a receiver switched
# to a binary protocol sends): the dashboard's memory and how soon after the stream's end a
# tap is answered. Run by bench/xvfb-flood.sh, which starts Xvfb and sets DISPLAY; this script
# makes the pty, links it as WORK/com1, starts verstel and feeds it.
#
# Two floods, each after 3 s of fixes at 10 Hz: NUL at 11,520 bytes a second (a full 115200
# baud line) for 20 s, then NUL written as fast as the reader takes it for 10 s. After each,
# the pointer presses the speed tile at once (XTest) and the time until the tile's pixels show
# it pressed is the answer time (given up after 10 s); the press is released off the tile, so
# it is no tap that opens anything. Resident memory (VmRSS) is read before and after each flood.
#
#   xvfb-flood.py VERSTEL WORK_DIR
import ctypes
import os
import subprocess
import sys
import time

from xvfb_screen import dpy, grab, speed_tile, x11

verstel, work = sys.argv[1], sys.argv[2]

GIVE_UP = 10.0


def nmea(body):
    cs = 0
    for c in body.encode():
        cs ^= c
    return ("$%s*%02X\r\n" % (body, cs)).encode()


def fix(n):
    hms = "%02d%02d%02d.%02d" % (12, (n // 600) % 60, (n // 10) % 60, (n % 10) * 10)
    return (nmea("GPGGA,%s,5545.1234,N,03737.5678,E,1,08,0.9,150.0,M,14.0,M,," % hms)
            + nmea("GPRMC,%s,A,5545.1234,N,03737.5678,E,20.0,90.0,151226,,,A" % hms)
            + nmea("GPVTG,90.0,T,,M,20.0,N,37.0,K,A"))


xtst = ctypes.CDLL("libXtst.so.6")
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


master, slave = os.openpty()
os.symlink(os.ttyname(slave), os.path.join(work, "com1"))
with open(os.path.join(work, "Verstel.ini"), "w") as ini:
    ini.write("[Config]\r\nGPS=1,115200\r\n")
app = subprocess.Popen([verstel], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
n = 0


def fixes(seconds):
    global n
    start = time.monotonic()
    for i in range(int(seconds * 10)):
        time.sleep(max(0.0, start + i * 0.1 - time.monotonic()))
        os.write(master, fix(n))
        n += 1


def tap_answer(area):
    # Presses the tile at once and waits for its pixels to change; releases off the tile.
    before = grab(*area)
    cx, cy = area[0] + area[2] // 2, area[1] + area[3] // 2
    xtst.XTestFakeMotionEvent(dpy, -1, cx, cy, 0)
    t0 = time.perf_counter()
    xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
    x11.XFlush(dpy)
    answered = None
    while time.perf_counter() - t0 < GIVE_UP:
        if grab(*area) != before:
            answered = time.perf_counter() - t0
            break
        time.sleep(0.001)
    xtst.XTestFakeMotionEvent(dpy, -1, area[0] + area[2] // 2, area[1] - 200, 0)
    xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    x11.XFlush(dpy)
    return answered


def report(name, before, after, answered):
    if answered is None:
        tap = "not answered within %.0f s" % GIVE_UP
    else:
        tap = "answered in %.1f ms" % (1000 * answered)
    print("%s: VmRSS %.1f -> %.1f MB; a tap at the stream's end %s" % (name, before, after, tap))


try:
    fixes(3)
    area = speed_tile()

    rss = rss_mb(app.pid)
    chunk = b"\0" * 1152
    start = time.monotonic()
    for i in range(200):
        time.sleep(max(0.0, start + i * 0.1 - time.monotonic()))
        os.write(master, chunk)
    answered = tap_answer(area)
    report("NUL at 11,520 B/s for 20 s", rss, rss_mb(app.pid), answered)

    fixes(3)
    rss = rss_mb(app.pid)
    chunk = b"\0" * 4096
    end = time.monotonic() + 10
    while time.monotonic() < end:
        os.write(master, chunk)
    answered = tap_answer(area)
    report("NUL as fast as it is read for 10 s", rss, rss_mb(app.pid), answered)
finally:
    app.terminate()
    try:
        app.wait(timeout=10)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()
