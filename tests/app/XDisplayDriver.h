#pragma once
// Drives an X display from outside the program under test, as a person at it would: the
// pointer's moves and clicks and the keys through the XTEST extension, and the screen's pixels
// read back. Xlib and libXtst are loaded at run time, so the tests need no X development files.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ruvo::App::Testing {

class XDisplayDriver {
public:
    struct Pixels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // rows from the top
        std::array<int, 3> At(int x, int y) const;
    };

    // Opens $DISPLAY; Ok() is false (and Error() says why) when it or XTEST is missing.
    XDisplayDriver();
    ~XDisplayDriver();
    bool Ok() const { return _x != nullptr; }
    const std::string& Error() const { return _error; }

    // A left click at screen pixel (x, y) from the upper-left corner.
    void Click(int x, int y);
    // Presses or releases the key of an X key name ("w", "Left", "Escape").
    void Key(const std::string& name, bool down);
    Pixels Grab();
    // The window manager's close, as a person's click on a window's close box sends it: a
    // WM_DELETE_WINDOW message to every top-level window that takes one. Returns how many did.
    int CloseWindows();

private:
    struct X;
    std::unique_ptr<X> _x;
    std::string _error;
};

}  // namespace Ruvo::App::Testing
