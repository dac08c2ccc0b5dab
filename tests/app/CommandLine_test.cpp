/*
 * Checks how a launch command line is split among the launcher, the client window and the game.
 * ParseLaunchOptions sorts the raw arguments: it keeps the launcher's values, and collects the
 * rest in windowArgs and gameArgs in the order given. CommandLineParser then reads gameArgs, and
 * CheckGameArguments and StartFrameRate take both results, so they can only run after the two
 * parses. Errors come back as text, with an empty string meaning success.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/bootstrap/CommandLineParser.h"

namespace {

using Ruvo::App::ParseLaunchOptions;
using Strings = std::vector<std::string>;

TEST(CommandLineTest, LauncherAndWindowOptionsAreTakenOutAndTheRestGoesToTheGame) {
    // The three groups are interleaved on purpose. "--server" and "--headless" take no value, so
    // the "--fps" after the first still counts as an option and "extra" after the second goes to
    // the game.
    const auto o = ParseLaunchOptions({"--frames", "0", "--server", "--fps", "30", "--headless", "extra",
                                       "--window-size", "800x600", "--data-dir", "/d", "--audio", "--port", "7000"});
    EXPECT_EQ(o.error, "");
    // Stops the test here if the option was missed, because dereferencing an empty optional is
    // undefined. Zero frames is a given value, distinct from no "--frames" at all.
    ASSERT_TRUE(o.frames.has_value());
    EXPECT_EQ(*o.frames, 0);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(o.audio);
    EXPECT_FALSE(ParseLaunchOptions({"--headless"}).audio);
    EXPECT_EQ(o.windowArgs, (Strings{"--headless", "--window-size", "800x600"}));
    EXPECT_EQ(o.gameArgs, (Strings{"--server", "--fps", "30", "extra", "--port", "7000"}));
    EXPECT_TRUE(o.fpsGiven);
    EXPECT_TRUE(o.portGiven);
}

// The measuring options stay with the launcher: the game's parser never sees them.
TEST(CommandLineTest, FrameTimesAndDrawThreadsAreTheLaunchers) {
    const auto o = ParseLaunchOptions({"--frame-times", "/tmp/f.txt", "--draw-threads", "1", "--port", "7000"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.frameTimesPath, "/tmp/f.txt");
    ASSERT_TRUE(o.drawThreads.has_value());
    EXPECT_EQ(*o.drawThreads, 1);
    EXPECT_EQ(o.gameArgs, (Strings{"--port", "7000"}));
    const auto none = ParseLaunchOptions({});
    EXPECT_EQ(none.frameTimesPath, "");
    EXPECT_FALSE(none.drawThreads.has_value());
}

// The launcher has to know which game options take a value even though it only passes them on;
// otherwise it would take "--frames" here as its own.
TEST(CommandLineTest, AGameOptionsValueIsTheNextArgumentWhateverItLooksLike) {
    // "--fps" here is the host's name, "--frames" the link's address: neither is an option.
    const auto o = ParseLaunchOptions({"--host", "--fps", "--serverlinkUrl", "--frames", "--port"});
    // The trailing "--port" has no value, yet the launcher reports nothing: it marks the port as
    // given and passes the option on.
    EXPECT_EQ(o.error, "");
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_FALSE(o.fpsGiven);
    EXPECT_TRUE(o.portGiven);
    EXPECT_EQ(o.gameArgs, (Strings{"--host", "--fps", "--serverlinkUrl", "--frames", "--port"}));
}

TEST(CommandLineTest, HelpInEitherSpelling) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const auto o = ParseLaunchOptions({"--fps", "10", flag});
        EXPECT_TRUE(o.help);
        EXPECT_EQ(o.gameArgs, (Strings{"--fps", "10"}));
    }
    // Every option the program takes is listed, in its group.
    const std::string usage = Ruvo::App::Usage();
    // Each text is searched for separately, so one run names every entry missing from the usage.
    for (const char* text : {"Launcher:", "--frames N", "--data-dir", "--frame-times PATH", "--draw-threads N",
                             "Dedicated server:", "--serverlinkUrl",
                             "--serverlinkId", "--port N", "--host", "--fps N", "Client window:", "--headless",
                             "--window-size", "--screenshot", "--audio", "Environment:", "RUVO_SERVERLINK_ID",
                             "SDL_AUDIODRIVER"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
}

// The whole value must be a number, so "3x" fails despite its leading digit. For the thread count,
// 0 and 65 sit just outside the accepted 1 to 64.
TEST(CommandLineTest, MalformedLauncherValuesAreErrors) {
    const struct {
        Strings args;
        std::string error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames takes a whole number >= 0, not \"-1\""},
        {{"--frames", "3x"}, "--frames takes a whole number >= 0, not \"3x\""},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--frame-times"}, "--frame-times needs a value"},
        {{"--draw-threads"}, "--draw-threads needs a value"},
        {{"--draw-threads", "0"}, "--draw-threads takes a whole number from 1 to 64, not \"0\""},
        {{"--draw-threads", "65"}, "--draw-threads takes a whole number from 1 to 64, not \"65\""},
        {{"--draw-threads", "two"}, "--draw-threads takes a whole number from 1 to 64, not \"two\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ParseLaunchOptions(c.args).error, c.error);
    }
}

// The game's parser reads what the launcher handed it; the launcher checks the ranges it leaves.
TEST(CommandLineTest, GameValuesOutsideTheirRangesAreErrors) {
    const struct {
        Strings args;
        std::string error;  // "" when the values hold
        int startFps;
    } cases[] = {
        {{}, "", 60},
        {{"--port", "1", "--fps", "1"}, "", 1},
        {{"--port", "65535"}, "", 60},
        {{"--port", "0"}, "Option --port requires a port number from 1 to 65535, not 0", 60},
        {{"--port", "65536"}, "Option --port requires a port number from 1 to 65535, not 65536", 60},
        {{"--port", "-7"}, "Option --port requires a port number from 1 to 65535, not -7", 60},
        {{"--fps", "0"}, "Option --fps requires a positive integer argument, not 0", 0},
        {{"--fps", "-30"}, "Option --fps requires a positive integer argument, not -30", -30},
        {{"--host", "--fps"}, "", 60},
    };
    for (const auto& c : cases) {
        // Several rows expect an empty error, so the arguments identify the failing row instead.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto o = ParseLaunchOptions(c.args);
        // Range faults are not the launcher parse's to report: "--port 0" passes here and is
        // refused only by CheckGameArguments.
        ASSERT_EQ(o.error, "");
        const CommandLineArguments game = CommandLineParser::Parse(o.gameArgs);
        EXPECT_EQ(Ruvo::App::CheckGameArguments(o, game), c.error);
        // The rate is returned unclamped even when the check refuses it, as with -30. Without
        // "--fps" it is 60, also when "--fps" is merely the host's value.
        EXPECT_EQ(Ruvo::App::StartFrameRate(o, game), c.startFps);
    }
}

}  // namespace
