#pragma once
// The launcher's own options; every argument is also handed to the game as it stands.
#include <optional>
#include <string>
#include <vector>

namespace Ruvo::App {

struct LaunchOptions {
    std::optional<long> frames;  // stop after this many frames (0: run none)
    int fps = 60;
    std::string dataDir;
    bool help = false;              // --help or -h: print Usage() and exit
    std::vector<std::string> args;  // everything, in order
    // Arguments the launcher does not know, in order (the game's own command line decides
    // what they mean; the launcher only logs them).
    std::vector<std::string> unknown;
    std::string error;  // set when an option is malformed
};

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

// The usage text --help prints.
std::string Usage();

}  // namespace Ruvo::App
