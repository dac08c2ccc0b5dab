#include "app/CommandLine.h"

#include <charconv>

namespace Ruvo::App {
namespace {
bool ParseLong(const std::string& text, long& out) {
    auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args) {
    LaunchOptions o;
    o.args = args;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                o.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--frames") {
            long n = 0;
            if (!value(v)) break;
            if (!ParseLong(v, n) || n < 0) {
                o.error = "--frames takes a whole number >= 0, not \"" + v + "\"";
                break;
            }
            o.frames = n;
        } else if (a == "--fps") {
            long n = 0;
            if (!value(v)) break;
            if (!ParseLong(v, n) || n <= 0 || n > 1000) {
                o.error = "--fps takes a whole number from 1 to 1000, not \"" + v + "\"";
                break;
            }
            o.fps = static_cast<int>(n);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) break;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            o.unknown.push_back(a);
        }
    }
    return o;
}

std::string Usage() {
    return "Usage: ruvo [options]\n"
           "Runs the game client, or the headless dedicated match server.\n"
           "\n"
           "Options:\n"
           "  --frames N       stop after N frames (0 runs none)\n"
           "  --fps N          target frame rate, 1 to 1000 (default 60)\n"
           "  --data-dir DIR   the persistent data folder\n"
           "  --help, -h       print this text and exit\n"
           "\n"
           "Every argument is also handed to the game as it stands. SIGINT and SIGTERM end the\n"
           "loop after the current frame.\n";
}

}  // namespace Ruvo::App
