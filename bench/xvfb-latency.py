#!/usr/bin/env python3
# Latency from the last byte of an RMC sentence written to the pseudo-terminal to changed
# pixels of the speed tile on the X server. Run by bench/xvfb-latency.sh, which starts Xvfb
# and sets DISPLAY; this script makes the pty, links it as WORK/com1, starts verstel and feeds
# it RATE fixes a second (GGA, RMC, VTG; default 10), the RMC's speed different at every fix.
#
# Method, per fix: write the GGA, wait 20 ms (a quarter of the interval when that is shorter) for
# the screen to settle, read the speed tile's pixels (XGetImage through libX11), write the RMC
# and take the time when write() returns,
# then read the tile's pixels again and again until they differ; the difference of the two
# times is one sample (taken when the read that saw the change has returned, so it errs late
# by at most one read). Each read is a round trip to the X server (tens of microseconds), which
# bounds the resolution. A fix whose tile has not changed after 100 ms counts as missed.
#
#   xvfb-latency.py VERSTEL WORK_DIR FIXES [RATE]
import os
import statistics
import subprocess
import sys
import time

from xvfb_screen import grab, speed_tile

verstel, work, fixes = sys.argv[1], sys.argv[2], int(sys.argv[3])
rate = int(sys.argv[4]) if len(sys.argv) > 4 else 10



def nmea(body):
    cs = 0
    for c in body.encode():
        cs ^= c
    return "$%s*%02X\r\n" % (body, cs)


def sentences(n):
    hms = "%02d%02d%02d.%02d" % (12, (n // 600) % 60, (n // 10) % 60, (n % 10) * 10)
    knots = 20.0 + (n % 2) * 0.1  # a different km/h reading at each fix, a steady drive
    gga = nmea("GPGGA,%s,5545.1234,N,03737.5678,E,1,08,0.9,150.0,M,14.0,M,," % hms)
    rmc = nmea("GPRMC,%s,A,5545.1234,N,03737.5678,E,%.1f,90.0,151226,,,A" % (hms, knots))
    vtg = nmea("GPVTG,90.0,T,,M,%.1f,N,%.1f,K,A" % (knots, knots * 1.852))
    return gga.encode(), rmc.encode(), vtg.encode()


master, slave = os.openpty()
link = os.path.join(work, "com1")
os.symlink(os.ttyname(slave), link)
with open(os.path.join(work, "Verstel.ini"), "w") as ini:
    ini.write("[Config]\r\nGPS=1,115200\r\n")
app = subprocess.Popen([verstel], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    period = 1.0 / rate
    settle = min(0.02, period / 4)
    warmup = 30
    samples, missed = [], 0
    area = None
    start = time.monotonic()
    for n in range(warmup + fixes):
        time.sleep(max(0.0, start + n * period - time.monotonic()))
        gga, rmc, vtg = sentences(n)
        os.write(master, gga)
        time.sleep(settle)
        if n < warmup:
            os.write(master, rmc + vtg)
            continue
        if area is None:
            area = speed_tile()
        before = grab(*area)
        os.write(master, rmc)
        t0 = time.perf_counter()
        while True:
            changed = grab(*area) != before
            now = time.perf_counter()
            if changed:
                samples.append(now - t0)
                break
            if now - t0 > 0.1:
                missed += 1
                break
        os.write(master, vtg)
finally:
    app.terminate()
    app.wait()

if not samples:
    sys.exit("xvfb-latency.py: the speed tile never changed (%d fixes missed)" % missed)
samples.sort()
ms = [1000 * s for s in samples]
p99 = ms[min(len(ms) - 1, int(0.99 * len(ms)))]
print("RMC last byte -> speed tile pixels on Xvfb, %d fixes at %d Hz: median %.2f ms, p99 %.2f ms, max %.2f ms, "
      "%d missed" % (len(ms), rate, statistics.median(ms), p99, ms[-1], missed))
