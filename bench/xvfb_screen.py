# The X server of the Xvfb benchmarks as the Python scripts see it, through libX11: the display
# named by DISPLAY, its largest top-level window, and the pixels of a part of the screen.
import ctypes
import os
import sys

x11 = ctypes.CDLL("libX11.so.6")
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
ZPIXMAP = 2

dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("%s: cannot open the display" % os.path.basename(sys.argv[0]))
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


# Where the dashboard's speed tile is on the screen: the 715 x 313 block of tiles is centred in
# the largest window and the tile is 154 x 80 at (0, 46) of the block.
def speed_tile():
    wx, wy, ww, wh = largest_window()
    return (wx + (ww - 715) // 2, wy + (wh - 313) // 2 + 46, 154, 80)
