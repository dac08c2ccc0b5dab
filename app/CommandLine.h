#pragma once
// The launcher's command line. The launcher reads its own options and the window's, and hands
// everything else to the game's command line (the dedicated server's options, read once by the
// start-up), which it reads before anything starts so that a bad value stops the program at once.
#include <optional>
#include <string>
#include <vector>

#include "shell/bootstrap/CommandLineArguments.h"

namespace Ruvo::App {

struct LaunchOptions {
    std::optional<long> frames;  // stop after this many frames (0: run none)
    std::string dataDir;
    bool help = false;  // --help or -h: print Usage() and exit
    bool audio = false; // --audio: the client plays sound even without a window
    std::string frameTimesPath;       // --frame-times PATH: each frame's time to PATH (FrameTimes.h)
    std::optional<long> drawThreads;  // --draw-threads N: the drawing's threads, 1 to 64
    // The window's options with their values, in order (ParseWindowOptions reads them).
    std::vector<std::string> windowArgs;
    // What the game's command line reads: every other argument, in order. The game's options
    // take the next element as their value whatever it looks like, and so does the launcher
    // here ("--host --fps" names a host "--fps").
    std::vector<std::string> gameArgs;
    bool portGiven = false;  // "--port" appears as an option
    bool fpsGiven = false;   // "--fps" appears as an option
    std::string error;       // set when an option is malformed
};

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

// The checks of the game's values that its parser leaves open: a port from 1 to 65535 and a
// positive frame rate, when given. "" when they hold, else the message.
std::string CheckGameArguments(const LaunchOptions& options, const CommandLineArguments& game);

// Hands the game its arguments and reads its command line once for the process, with the
// checks above: "" when it reads and holds, else the message (the program then ends at once).
std::string ReadGameCommandLine(const LaunchOptions& options, CommandLineArguments& game);

// The frame rate the loop starts at: --fps when given, else 60 (the dedicated server's start-up
// sets its own limit later).
int StartFrameRate(const LaunchOptions& options, const CommandLineArguments& game);

// The usage text --help prints.
std::string Usage();

}  // namespace Ruvo::App
