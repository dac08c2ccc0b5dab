/*
 * Turns a list of argument strings into a CommandLineArguments value in one pass from left to
 * right. The loop takes an option off the front of a queue, and TakeText and TakeInt take its
 * value off the same queue, so the queue itself is the read position. A missing or non-integer
 * value ends the parse with an exception, while an unknown word is logged and skipped.
 */
#include "shell/bootstrap/CommandLineParser.h"

#include <charconv>
#include <deque>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

std::string TakeText(std::deque<std::string>& rest, const std::string& option) {
    // The option was already removed by the caller, so an empty queue means it was the last word.
    if (rest.empty()) throw MissingArgumentError("The option " + option + " is missing an argument");
    std::string value = std::move(rest.front());
    rest.pop_front();
    return value;
}

int TakeInt(std::deque<std::string>& rest, const std::string& option) {
    const std::string text = TakeText(rest, option);
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // A signed decimal integer: an optional sign, then digits, and nothing else.
    if (begin != end && *begin == '+') {
        // std::from_chars reads a leading minus but not a plus, so the plus is stepped over by
        // hand. For "+-1" the rest would then parse as -1; emptying the range makes the check
        // below refuse it.
        ++begin;
        if (begin != end && *begin == '-') begin = end;  // "+-1" is no integer
    }
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // `ec` catches text without digits and values too large for int, such as "3000000000". `ptr`
    // catches trailing characters: "30x" parses as 30 but stops at the x.
    if (text.empty() || begin == end || ec != std::errc() || ptr != end)
        throw InvalidArgumentError("Option " + option + " requires an integer argument");
    return value;
}

}  // namespace

CommandLineArguments CommandLineParser::Parse() { return Parse(Engine::Application::CommandLineArgs()); }

CommandLineArguments CommandLineParser::Parse(const std::vector<std::string>& args) {
    CommandLineArguments result;
    std::deque<std::string> rest(args.begin(), args.end());
    while (!rest.empty()) {
        const std::string option = std::move(rest.front());
        rest.pop_front();
        if (option == "--serverlinkUrl") {
            result.serverlinkUrl = TakeText(rest, option);
            result.isServer = true;
        } else if (option == "--serverlinkId") {
            result.serverlinkId = TakeText(rest, option);
            result.isServer = true;
        } else if (option == "--port") {
            result.port = TakeInt(rest, option);
            // Any server link option or a port marks the process as the server; --host and --fps
            // leave the flag alone.
            result.isServer = true;
        } else if (option == "--host") {
            result.hostname = TakeText(rest, option);
        } else if (option == "--fps") {
            result.fpsLimit = TakeInt(rest, option);
        } else {
            Engine::Log::Info("CommandLineParser: Don't know how to handle argument: " + option);
        }
    }
    return result;
}

std::string CommandLineParser::Usage() {
    return "usage: ruvo [options]\n"
           "  without server options the process is the game client\n"
           "  --serverlinkUrl <url>   the backend's server link (makes the process the dedicated server)\n"
           "  --serverlinkId <id>     this server's id on the server link (makes it the dedicated server)\n"
           "  --port <number>         UDP port of the match server (makes it the dedicated server)\n"
           "  --host <name>           host name of the match server\n"
           "  --fps <number>          frame-rate limit of the dedicated server (default 30)\n";
}
