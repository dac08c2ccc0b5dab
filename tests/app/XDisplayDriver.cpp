/*
 * Turns calls for clicks, keys, window closing and screen grabs into Xlib and XTEST requests,
 * through function pointers looked up when the driver is built. The constructor publishes the
 * loaded set in `_x` after the last step has succeeded, so a null `_x` means an unusable driver,
 * and the input, close and grab methods then do nothing or return an empty result. Requests are
 * buffered by Xlib, which is why each input step ends in a flush.
 */
#include "tests/app/XDisplayDriver.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Ruvo::App::Testing {

// Holds the library handles, the connection and the entry points. `decltype` takes each Xlib
// signature from the header without linking to the function; the three XTEST signatures are
// written out because no XTEST header is included.
struct XDisplayDriver::X {
    void* xlib = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    decltype(&XOpenDisplay) open = nullptr;
    decltype(&XCloseDisplay) close = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XDefaultRootWindow) root = nullptr;
    decltype(&XGetWindowAttributes) attributes = nullptr;
    decltype(&XGetImage) image = nullptr;
    decltype(&XStringToKeysym) keysym = nullptr;
    decltype(&XKeysymToKeycode) keycode = nullptr;
    int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*button)(Display*, unsigned, int, unsigned long) = nullptr;
    int (*key)(Display*, unsigned, int, unsigned long) = nullptr;
    decltype(&XInternAtom) atom = nullptr;
    decltype(&XQueryTree) tree = nullptr;
    decltype(&XGetWMProtocols) protocols = nullptr;
    decltype(&XSendEvent) send = nullptr;
    decltype(&XFree) free = nullptr;
    // The connection goes first, because `close` points into libX11 and must be called while that
    // library is still loaded. The null tests let a half-filled X be destroyed after a failed
    // constructor step.
    ~X() {
        if (display) close(display);
        if (xtst) dlclose(xtst);
        if (xlib) dlclose(xlib);
    }
};

namespace {
template <class F>
bool Load(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}
// Long enough for the program's next frames to see the press and the release apart.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }
}  // namespace

// Each early return destroys the local `x`, which releases whatever was opened so far, and leaves
// `_x` null with the reason in `_error`.
XDisplayDriver::XDisplayDriver() {
    auto x = std::make_unique<X>();
    x->xlib = dlopen("libX11.so.6", RTLD_NOW);
    x->xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x->xlib || !x->xtst) {
        _error = "libX11.so.6 or libXtst.so.6 is not installed";
        return;
    }
    const bool loaded = Load(x->xlib, "XOpenDisplay", x->open) && Load(x->xlib, "XCloseDisplay", x->close) &&
                        Load(x->xlib, "XFlush", x->flush) && Load(x->xlib, "XDefaultRootWindow", x->root) &&
                        Load(x->xlib, "XGetWindowAttributes", x->attributes) && Load(x->xlib, "XGetImage", x->image) &&
                        Load(x->xlib, "XStringToKeysym", x->keysym) && Load(x->xlib, "XKeysymToKeycode", x->keycode) &&
                        Load(x->xtst, "XTestFakeMotionEvent", x->motion) &&
                        Load(x->xtst, "XTestFakeButtonEvent", x->button) && Load(x->xtst, "XTestFakeKeyEvent", x->key) &&
                        Load(x->xlib, "XInternAtom", x->atom) && Load(x->xlib, "XQueryTree", x->tree) &&
                        Load(x->xlib, "XGetWMProtocols", x->protocols) && Load(x->xlib, "XSendEvent", x->send) &&
                        Load(x->xlib, "XFree", x->free);
    if (!loaded) {
        _error = "Xlib or XTEST lacks a function";
        return;
    }
    x->display = x->open(nullptr);
    if (!x->display) {
        _error = "cannot open the display";
        return;
    }
    _x = std::move(x);
}

// Defaulted here and not in the header, since unique_ptr needs the complete X to delete it.
XDisplayDriver::~XDisplayDriver() = default;

// Blocks for about 120 ms: one pause after the move and one between press and release. The -1
// means the screen the pointer is already on.
void XDisplayDriver::Click(int x, int y) {
    if (!_x) return;
    _x->motion(_x->display, -1, x, y, 0);
    _x->flush(_x->display);
    Pause();
    _x->button(_x->display, 1, True, 0);
    _x->flush(_x->display);
    Pause();
    _x->button(_x->display, 1, False, 0);
    _x->flush(_x->display);
}

// Returns without a pause, and a key sent down stays down until a second call with `down` false.
void XDisplayDriver::Key(const std::string& name, bool down) {
    if (!_x) return;
    const KeyCode code = _x->keycode(_x->display, _x->keysym(name.c_str()));
    _x->key(_x->display, code, down ? True : False, 0);
    _x->flush(_x->display);
}

int XDisplayDriver::CloseWindows() {
    if (!_x) return 0;
    Display* d = _x->display;
    const Atom wmProtocols = _x->atom(d, "WM_PROTOCOLS", False);
    const Atom wmDelete = _x->atom(d, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!_x->tree(d, _x->root(d), &root, &parent, &children, &count)) return 0;
    int closed = 0;
    for (unsigned i = 0; i < count; ++i) {
        Atom* atoms = nullptr;
        int n = 0;
        // Windows that don't list WM_DELETE_WINDOW among their protocols are skipped and not
        // counted.
        bool takesDelete = false;
        if (_x->protocols(d, children[i], &atoms, &n)) {
            for (int k = 0; k < n; ++k) takesDelete = takesDelete || atoms[k] == wmDelete;
            _x->free(atoms);
        }
        if (!takesDelete) continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = children[i];
        e.xclient.message_type = wmProtocols;
        // Format 32 makes the receiver read the data as longs: the protocol atom first, then the
        // timestamp.
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(wmDelete);
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the X server delivers the event to the client that created the
        // window.
        if (_x->send(d, children[i], False, NoEventMask, &e)) ++closed;
    }
    if (children) _x->free(children);
    _x->flush(d);
    return closed;
}

XDisplayDriver::Pixels XDisplayDriver::Grab() {
    Pixels out;
    if (!_x) return out;
    const Window root = _x->root(_x->display);
    XWindowAttributes a;
    _x->attributes(_x->display, root, &a);
    XImage* image = _x->image(_x->display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return out;
    out.width = a.width;
    out.height = a.height;
    out.rgba.resize(size_t(a.width) * a.height * 4);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so
            // 0x336699 becomes 51, 102, 153 with alpha set to 255.
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &out.rgba[(size_t(y) * a.width + x) * 4];
            o[0] = uint8_t((p >> 16) & 255);
            o[1] = uint8_t((p >> 8) & 255);
            o[2] = uint8_t(p & 255);
            o[3] = 255;
        }
    // XDestroyImage and XGetPixel are macros that call through the image's own function table, so
    // neither needs an entry in X.
    XDestroyImage(image);
    return out;
}

// Needs 0 <= x < width and 0 <= y < height. In a grab 100 pixels wide, (3, 2) starts at byte (2 *
// 100 + 3) * 4 = 812; alpha is left out.
std::array<int, 3> XDisplayDriver::Pixels::At(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace Ruvo::App::Testing
