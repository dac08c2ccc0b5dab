#pragma once
// The launcher's own options; every argument is also handed to the game as it stands.
#include <optional>
#include <string>
#include <vector>

namespace Ruvo::App {

struct LaunchOptions {
    std::optional<long> frames;  // stop after this many frames
    int fps = 60;
    std::string dataDir;
    std::vector<std::string> args;  // everything, in order
    std::string error;              // set when an option is malformed
};

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

}  // namespace Ruvo::App
