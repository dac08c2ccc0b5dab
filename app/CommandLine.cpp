/*
 * Splits the program's arguments in one pass into the launcher's own values, the window's
 * arguments and the game's arguments, then has the game's parser read its share.
 * ParseLaunchOptions reports a malformed launcher option through `error` and stops there.
 * ReadGameCommandLine needs its result, because it publishes gameArgs to the engine before it asks
 * Bootstrap for the parsed values. The portGiven and fpsGiven flags travel along so that the later
 * checks can tell a value the user gave from a default.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "engine/core/Application.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::App {
namespace {
// Succeeds only when from_chars consumes the whole text: "12" reads as 12, while "", "12x", "+5",
// " 5" and a number too large for long fail. A failure can still leave a partial value in `out`
// ("12x" stores 12), so callers test the result before they use it.
bool ParseLong(const std::string& text, long& out) {
    auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Each of these takes a value, so the parse loop moves the option and the element after it
// together; otherwise the value would be examined as an option of its own.
bool IsGameValueOption(const std::string& a) {
    return a == "--serverlinkUrl" || a == "--serverlinkId" || a == "--port" || a == "--host" || a == "--fps";
}
}  // namespace

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args) {
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value taken is not examined again as an option.
        // `a` refers to the element rather than to the index, so it still names the option
        // afterwards.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                o.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (IsGameValueOption(a)) {
            // The game's parser reads the value (or reports that it is missing).
            o.gameArgs.push_back(a);
            if (i + 1 < args.size()) o.gameArgs.push_back(args[++i]);
            if (a == "--port") o.portGiven = true;
            if (a == "--fps") o.fpsGiven = true;
        } else if (a == "--frames") {
            long n = 0;
            // The break leaves the whole loop, not just this branch: arguments after a bad one are
            // not read, and `o` keeps what was gathered before it.
            if (!value(v)) break;
            if (!ParseLong(v, n) || n < 0) {
                o.error = "--frames takes a whole number >= 0, not \"" + v + "\"";
                break;
            }
            o.frames = n;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) break;
        } else if (a == "--frame-times") {
            if (!value(o.frameTimesPath)) break;
        } else if (a == "--draw-threads") {
            long n = 0;
            if (!value(v)) break;
            // Both ends are allowed: 1 and 64 pass, 0 and 65 stop the parse. drawThreads is set
            // only after the check, so it stays empty on a bad value.
            if (!ParseLong(v, n) || n < 1 || n > 64) {
                o.error = "--draw-threads takes a whole number from 1 to 64, not \"" + v + "\"";
                break;
            }
            o.drawThreads = n;
        } else if (a == "--audio") {
            o.audio = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.windowArgs.push_back(a);
        } else if (a == "--window-size" || a == "--screenshot") {
            o.windowArgs.push_back(a);
            // A missing value is no error at this point: the option is passed on alone, as the
            // last element of windowArgs.
            if (i + 1 < args.size()) o.windowArgs.push_back(args[++i]);
        } else {
            o.gameArgs.push_back(a);  // the game logs what it does not know
        }
    }
    return o;
}

std::string ReadGameCommandLine(const LaunchOptions& options, CommandLineArguments& game) {
    Engine::Application::SetCommandLineArgs(options.gameArgs);
    try {
        // If the parser throws, the assignment does not take place and `game` keeps what the
        // caller passed in.
        game = Bootstrap::CommandLineArgs();
    } catch (const CommandLineError& e) {
        return e.what();
    }
    return CheckGameArguments(options, game);
}

std::string CheckGameArguments(const LaunchOptions& options, const CommandLineArguments& game) {
    // Only a port the user gave is checked: 0 is refused after --port, but a default of 0 passes.
    if (options.portGiven && (game.port < 1 || game.port > 65535))
        return "Option --port requires a port number from 1 to 65535, not " + std::to_string(game.port);
    if (options.fpsGiven && game.fpsLimit <= 0)
        return "Option --fps requires a positive integer argument, not " + std::to_string(game.fpsLimit);
    return "";
}

int StartFrameRate(const LaunchOptions& options, const CommandLineArguments& game) {
    // Without --fps the parsed fpsLimit is ignored, whatever default it holds.
    return options.fpsGiven ? game.fpsLimit : 60;
}

// The limits and defaults quoted here are plain text, separate from the code that applies them. A
// change to the 1 to 64 thread range or to the 60 frames of StartFrameRate has to be made here
// too.
std::string Usage() {
    return "Usage: ruvo [options]\n"
           "Runs the game client, or with any of --serverlinkUrl, --serverlinkId or --port the headless\n"
           "dedicated match server.\n"
           "\n"
           "Launcher:\n"
           "  --frames N              stop after N frames (0 runs none)\n"
           "  --data-dir DIR          the persistent data folder\n"
           "  --frame-times PATH      write each frame's time to PATH (\"<seconds since start>\n"
           "                          <milliseconds>\" a line) and print their summary at exit\n"
           "  --draw-threads N        the threads that draw a frame, 1 to 64 (default: the\n"
           "                          machine's hardware threads, at most 4)\n"
           "  --help, -h              print this text and exit\n"
           "\n"
           "Dedicated server:\n"
           "  --serverlinkUrl URL     the backend's server link\n"
           "  --serverlinkId ID       this server's identifier on the server link\n"
           "  --port N                UDP port the match server listens on, 1 to 65535\n"
           "  --host NAME             host name of the match server\n"
           "  --fps N                 frame-rate limit, a positive number (server default 30;\n"
           "                          the client's loop runs at it too, default 60)\n"
           "\n"
           "Client window:\n"
           "  --headless              never open a window\n"
           "  --window-size WxH       the window's size, 64 to 16384 each (default 1280x720)\n"
           "  --screenshot N:PATH     after frame N (from 1) write the window's pixels to PATH, a\n"
           "                          .png or .bmp file\n"
           "  --audio                 play sound even without a window (a client with a window\n"
           "                          always does; the dedicated server never does)\n"
           "\n"
           "Environment:\n"
           "  RUVO_SERVERLINK_ID      the server-link identifier when --serverlinkId is not given\n"
           "  RUVO_RELEASE_TYPE       the release settings in force (Production, Staging,\n"
           "                          Development, Custom)\n"
           "  RUVO_CONTENT_DIR        the built-in content folder (default: content/ beside the program\n"
           "                          or in the source tree above it)\n"
           "  RUVO_LOG_LEVEL          \"debug\" logs debug lines too\n"
           "  XDG_DATA_HOME, HOME     the default data folder ($XDG_DATA_HOME/ruvo or\n"
           "                          ~/.local/share/ruvo)\n"
           "  DISPLAY, WAYLAND_DISPLAY  the display of the client's window (none: headless)\n"
           "  SDL_AUDIODRIVER         the client's sound output (\"disk\" writes it to the file\n"
           "                          SDL_DISKAUDIOFILE)\n"
           "\n"
           "An option's value is the next argument whatever it looks like. SIGINT and SIGTERM end the\n"
           "loop after the current frame. Errors in the options end with status 2.\n";
}

}  // namespace Ruvo::App
#include "engine/core/Application.h"
#include "shell/bootstrap/Bootstrap.h"
