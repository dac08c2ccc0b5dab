"""Clicks on an X display from outside the program, through the XTEST extension (libX11 and
libXtst by ctypes): a person's mouse for the client benchmarks."""
import ctypes
import ctypes.util
import time


class Display:
    def __init__(self, name=None):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._t = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for f in (self._x.XFlush, self._x.XCloseDisplay):
            f.argtypes = [ctypes.c_void_p]
        self._t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_ulong]
        self._t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._d = self._x.XOpenDisplay(name.encode() if name else None)
        if not self._d:
            raise RuntimeError("cannot open the X display %r" % (name,))

    def click(self, x, y):
        """The left button pressed and released at (x, y) of screen 0."""
        self._t.XTestFakeMotionEvent(self._d, 0, x, y, 0)
        self._x.XFlush(self._d)
        time.sleep(0.03)
        self._t.XTestFakeButtonEvent(self._d, 1, 1, 0)
        self._x.XFlush(self._d)
        time.sleep(0.05)
        self._t.XTestFakeButtonEvent(self._d, 1, 0, 0)
        self._x.XFlush(self._d)

    def close(self):
        if self._d:
            self._x.XCloseDisplay(self._d)
            self._d = None
