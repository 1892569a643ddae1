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

verstel, work = sys.argv[1], sys.argv[2]

# The speed tile, as in xvfb-latency.py: the 715 x 313 block is centred in the window and the
# tile is 154 x 80 at (0, 46) of the block.
BLOCK_W, BLOCK_H = 715, 313
TILE_X, TILE_Y, TILE_W, TILE_H = 0, 46, 154, 80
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


x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
x11.XGetGeometry.argtypes += [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
ZPIXMAP = 2

dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("xvfb-flood.py: cannot open the display")
root = x11.XDefaultRootWindow(dpy)


def largest_window():
    r, p, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    kids = ctypes.POINTER(ctypes.c_ulong)()
    x11.XQueryTree(dpy, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids), ctypes.byref(n))
    best = None
    for i in range(n.value):
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, b, d = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        x11.XGetGeometry(dpy, kids[i], ctypes.byref(r), ctypes.byref(x), ctypes.byref(y), ctypes.byref(w),
                         ctypes.byref(h), ctypes.byref(b), ctypes.byref(d))
        if best is None or w.value * h.value > best[2] * best[3]:
            best = (x.value, y.value, w.value, h.value)
    if kids:
        x11.XFree(kids)
    return best


def grab(x, y, w, h):
    image = x11.XGetImage(dpy, root, x, y, w, h, ctypes.c_ulong(-1).value, ZPIXMAP)
    if not image:
        return b""
    data = ctypes.c_void_p.from_address(image + 16).value
    stride = ctypes.c_int.from_address(image + 44).value
    pixels = ctypes.string_at(data, stride * h)
    x11.XFree(data)
    x11.XFree(image)
    return pixels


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
    wx, wy, ww, wh = largest_window()
    area = (wx + (ww - BLOCK_W) // 2 + TILE_X, wy + (wh - BLOCK_H) // 2 + TILE_Y, TILE_W, TILE_H)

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
