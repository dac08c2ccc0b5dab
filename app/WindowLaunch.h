#pragma once
// The desktop window of the client: its launcher options and the choice to open it.
//   --headless          never open a window
//   --window-size WxH   the window's size (default 1280x720)
//   --screenshot N:PATH after frame N (counted from 1), write the presented pixels to PATH
//                       as the PNG or BMP its extension names (any other is refused here);
//                       this needs a window
// The dedicated server never opens one (it starts SDL not at all), nor does a client
// without a display, which then runs headless.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/window/Window.h"

namespace Ruvo::App {

struct WindowOptions {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::optional<long> screenshotFrame;
    std::string screenshotPath;
    std::string error;  // set when an option is malformed
};

WindowOptions ParseWindowOptions(const std::vector<std::string>& args);

// The client's window when one is wanted and a display is there; null otherwise (a client
// without a display, or whose display cannot be opened, logs one line and runs headless).
std::unique_ptr<Engine::Window> OpenClientWindow(const WindowOptions& options, bool isServer);

}  // namespace Ruvo::App
