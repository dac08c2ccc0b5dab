// Bounded, lenient JSON reading: unpaired UTF-16 surrogate escapes read as U+FFFD.
#include <gtest/gtest.h>

#include "engine/socketio/protocol/JsonText.h"

using namespace Engine::SocketIO;
using nlohmann::json;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

TEST(SocketIOJsonText, UnpairedSurrogatesReadAsTheReplacementCharacter) {
    struct Case {
        const char* text;
        std::string expected;  // the string value read
    };
    const Case cases[] = {
        {R"("x\ud800y")", "x" + kReplacement + "y"},                            // lone high
        {R"("x\udc00y")", "x" + kReplacement + "y"},                            // lone low
        {R"("\uDBFF")", kReplacement},                                          // upper case, at the end
        {R"("\ud800\ud800")", kReplacement + kReplacement},                     // two highs
        {R"("\udc00\ud800")", kReplacement + kReplacement},                     // reversed pair
        {R"("\ud800\ud83d\ude00")", kReplacement + "\xF0\x9F\x98\x80"},        // high, then a real pair
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},                              // a pair is kept
        {R"("\ud800\n")", kReplacement + "\n"},                                 // followed by another escape
        {R"("\\ud800")", "\\ud800"},                                            // an escaped backslash: no escape
        {R"("\u00e9\ud800")", "\xC3\xA9" + kReplacement},
    };
    for (const auto& c : cases) {
        json out;
        std::string error;
        ASSERT_TRUE(ParseJsonText(c.text, out, error)) << c.text << ": " << error;
        ASSERT_TRUE(out.is_string()) << c.text;
        EXPECT_EQ(out.get<std::string>(), c.expected) << c.text;
    }
}

TEST(SocketIOJsonText, SurrogatesOnlyChangeInsideStringsAndMalformedEscapesStayRefused) {
    // Keys, nested values and text outside strings.
    json out;
    std::string error;
    ASSERT_TRUE(ParseJsonText(R"({"k\ud800":["a",{"b":"\udfff"}],"n":1})", out, error)) << error;
    EXPECT_EQ(out, (json{{"k" + kReplacement, json::array({"a", json{{"b", kReplacement}}})}, {"n", 1}}));
    // A short or non-hex escape is still invalid JSON.
    for (const char* bad : {R"("\ud80")", R"("\ud8zz")", R"("\ud800)", R"(["\ud800"])" "x"}) {
        error.clear();
        EXPECT_FALSE(ParseJsonText(bad, out, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(ReplaceUnpairedSurrogateEscapes(R"(["\ud800", "\ud83d\ude00", "\\udc00"])"),
              R"(["\ufffd", "\ud83d\ude00", "\\udc00"])");
}
