#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ruvo::App::ParseLaunchOptions;

TEST(CommandLineTest, KnownOptionsAreReadAndEverythingElseIsListedAsUnknown) {
    const std::vector<std::string> args{"--frames", "0", "--server", "--fps", "30", "extra", "--data-dir", "/d"};
    const auto o = ParseLaunchOptions(args);
    EXPECT_EQ(o.error, "");
    ASSERT_TRUE(o.frames.has_value());
    EXPECT_EQ(*o.frames, 0);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.unknown, (std::vector<std::string>{"--server", "extra"}));
    EXPECT_EQ(o.args, args);
}

TEST(CommandLineTest, HelpInEitherSpelling) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const auto o = ParseLaunchOptions({"--fps", "10", flag});
        EXPECT_TRUE(o.help);
        EXPECT_TRUE(o.unknown.empty());
    }
    EXPECT_NE(Ruvo::App::Usage().find("--frames N"), std::string::npos);
}

TEST(CommandLineTest, MalformedValuesAreErrors) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames takes a whole number >= 0, not \"-1\""},
        {{"--fps", "0"}, "--fps takes a whole number from 1 to 1000, not \"0\""},
        {{"--data-dir"}, "--data-dir needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ParseLaunchOptions(c.args).error, c.error);
    }
}

}  // namespace
