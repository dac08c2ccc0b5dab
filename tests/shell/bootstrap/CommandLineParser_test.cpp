/*
 * Feeds argument lists to CommandLineParser::Parse and compares the record, the exception or the
 * log output with what is expected. Two tables drive it: ParseCase rows must parse and are
 * compared field by field, while ErrorCase rows must throw with an exact message. Each row becomes
 * a test of its own, named after its name field. A last test covers arguments the parser skips,
 * which leave a trace in the log but raise nothing.
 */
#include "shell/bootstrap/CommandLineParser.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// One argument list with the full record expected from it. The two serverlink fields have
// defaults, so rows that don't concern them can leave them out.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    bool isServer;
    std::string hostname;
    int port;
    int fpsLimit;
    std::string serverlinkUrl = {};
    std::string serverlinkId = {};
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failures instead of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CommandLineParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParserTable, GivesTheRecord) {
    const ParseCase& c = GetParam();
    Engine::ScopedLogCapture capture;
    const CommandLineArguments a = CommandLineParser::Parse(c.args);
    EXPECT_EQ(a.isServer, c.isServer);
    EXPECT_EQ(a.hostname, c.hostname);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(a.fpsLimit, c.fpsLimit);
    EXPECT_EQ(a.serverlinkUrl, c.serverlinkUrl);
    EXPECT_EQ(a.serverlinkId, c.serverlinkId);
}

// The rows fix what makes a server: a port, a serverlink url or a serverlink id does, a host or a
// frame limit alone does not. Without options the port is 0 and the limit 30. An option takes the
// next element as its value whatever it looks like: in --host --port --port 5 the host is
// "--port", and only the third element is read as an option, giving port 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParserTable,
    ::testing::Values(ParseCase{"NoArguments", {}, false, "", 0, 30},
                      ParseCase{"HostAndPortMakeAServerAt30Fps", {"--host", "h", "--port", "7000"}, true, "h", 7000, 30},
                      ParseCase{"FpsAloneIsAClient", {"--fps", "60"}, false, "", 0, 60},
                      ParseCase{"PortAloneIsAServer", {"--port", "7000"}, true, "", 7000, 30},
                      ParseCase{"HostAloneIsAClient", {"--host", "h"}, false, "h", 0, 30},
                      ParseCase{"ServerlinkUrlMakesAServer", {"--serverlinkUrl", "http://x"}, true, "", 0, 30, "http://x"},
                      ParseCase{"ServerlinkIdMakesAServer", {"--serverlinkId", "s1"}, true, "", 0, 30, "", "s1"},
                      ParseCase{"HostTakesTheNextOptionAsItsValue", {"--host", "--port"}, false, "--port", 0, 30},
                      ParseCase{"AfterTheValueTheNextElementIsAnOption", {"--host", "--port", "--port", "5"}, true,
                                "--port", 5, 30},
                      ParseCase{"LastValueWins", {"--port", "1", "--port", "2"}, true, "", 2, 30},
                      ParseCase{"SignedIntegers", {"--port", "-5", "--fps", "+20"}, true, "", -5, 20},
                      ParseCase{"UnknownArgumentsAreIgnored", {"--weird", "x", "--fps", "10"}, false, "", 0, 10}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    // Picks the exception type the row expects; the wrong type fails even when the text matches.
    bool missing;  // else invalid
    std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class CommandLineParserErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CommandLineParserErrors, RaisesWithTheMessage) {
    const ErrorCase& c = GetParam();
    Engine::ScopedLogCapture capture;
    try {
        CommandLineParser::Parse(c.args);
        // Reached only when Parse returns normally. FAIL records the failure and leaves the test
        // function, and an exception of another type would pass both handlers and be reported by
        // GoogleTest.
        FAIL() << "no error";
    } catch (const MissingArgumentError& e) {
        EXPECT_TRUE(c.missing);
        EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const InvalidArgumentError& e) {
        EXPECT_FALSE(c.missing);
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// Integers must use up the whole text and fit the range: "70x", "+-1" and an empty value are
// refused just like a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParserErrors,
    ::testing::Values(ErrorCase{"TrailingPort", {"--host", "h", "--port"}, true, "The option --port is missing an argument"},
                      ErrorCase{"TrailingHost", {"--host"}, true, "The option --host is missing an argument"},
                      ErrorCase{"PortWord", {"--port", "abc"}, false, "Option --port requires an integer argument"},
                      ErrorCase{"PortTrailingGarbage", {"--port", "70x"}, false, "Option --port requires an integer argument"},
                      ErrorCase{"PortEmpty", {"--port", ""}, false, "Option --port requires an integer argument"},
                      ErrorCase{"PortTwoSigns", {"--port", "+-1"}, false, "Option --port requires an integer argument"},
                      ErrorCase{"PortOutOfRange", {"--port", "99999999999"}, false,
                                "Option --port requires an integer argument"},
                      ErrorCase{"FpsWord", {"--fps", "fast"}, false, "Option --fps requires an integer argument"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineParser, LogsEveryArgumentItDoesNotKnow) {
    Engine::ScopedLogCapture capture;
    CommandLineParser::Parse({"--weird", "--fps", "10", "extra"});
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "CommandLineParser: Don't know how to handle argument: --weird"));
    EXPECT_TRUE(capture.Contains("CommandLineParser: Don't know how to handle argument: extra"));
    // The total shows that --fps and its value 10 were both consumed: of four elements, only
    // --weird and extra are reported.
    EXPECT_EQ(capture.Sink().CountContaining("Don't know how to handle argument"), 2u);
}

}  // namespace
