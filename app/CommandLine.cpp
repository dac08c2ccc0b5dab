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
        }
    }
    return o;
}

}  // namespace Ruvo::App
