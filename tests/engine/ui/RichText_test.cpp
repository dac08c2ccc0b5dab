/*
 * Splits colour markup into plain text and coloured runs, reads and writes HTML colour strings,
 * and checks that a Text component can ignore markup altogether. Each markup case names the exact
 * runs expected, with nullopt for text outside any colour tag. Colours are compared channel by
 * channel with a tolerance, because they come from hex bytes divided by 255.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kYellow{1, 1, 0, 1};
// The same colour as FED316, byte by byte, so it serves both for parsing that string and for
// writing it back.
const Color kGold{254 / 255.0f, 211 / 255.0f, 22 / 255.0f, 1};

struct RichCase {
    const char* name;
    const char* markup;
    const char* plain;
    // In reading order; joined together they give the plain text. Empty markup has no runs at all,
    // not one empty run.
    std::vector<TextRun> runs;
};

void PrintTo(const RichCase& c, std::ostream* os) { *os << c.name; }

class RichTextParse : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParse, PlainTextAndColourRuns) {
    const RichCase& c = GetParam();
    const RichTextResult r = ParseRichText(c.markup);
    EXPECT_EQ(r.plain, c.plain);
    // This has to stop the test on a mismatch, since the loop indexes both lists by the expected
    // count.
    ASSERT_EQ(r.runs.size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
        EXPECT_EQ(r.runs[i].text, c.runs[i].text) << "run " << i;
        // Both optionals are dereferenced below, so a difference here must end the test first.
        ASSERT_EQ(r.runs[i].color.has_value(), c.runs[i].color.has_value()) << "run " << i;
        if (c.runs[i].color) {
            const Color a = *r.runs[i].color, e = *c.runs[i].color;
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[k], e[k], 1e-6f) << "run " << i;
        }
    }
}

// A closing tag goes back to the colour around it, so in the nested case "c" is red again after
// the green "b". Neighbours of equal colour become one run, even when one is written as a name and
// the other as hex. Known tags without a colour vanish, except that BR leaves a line break, while
// unknown tags stay as text. A colour tag with a bad value also stays, and its closing tag, having
// nothing to close, is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        RichCase{"plain", "no tags", "no tags", {{"no tags", std::nullopt}}},
        RichCase{"empty", "", "", {}},
        RichCase{"hex_after_text", "YOUR PLACE <color=#FED316>#3", "YOUR PLACE #3",
                 {{"YOUR PLACE ", std::nullopt}, {"#3", kGold}}},
        RichCase{"named_in_sentence", "needs <color=yellow>12 MB</color> more", "needs 12 MB more",
                 {{"needs ", std::nullopt}, {"12 MB", kYellow}, {" more", std::nullopt}}},
        RichCase{"nested_and_alpha", "<color=#FF0000>a<color=#00FF0080>b</color>c</color>", "abc",
                 {{"a", kRed}, {"b", Color(0, 1, 0, 128 / 255.0f)}, {"c", kRed}}},
        RichCase{"adjacent_same_colour_merges", "<color=red>a</color><color=#f00>b</color>", "ab", {{"ab", kRed}}},
        RichCase{"quoted_value", "<color=\"red\">x</color>", "x", {{"x", kRed}}},
        RichCase{"other_tags_dropped", "<b>big</b><size=150%>{0}</size><BR>next", "big{0}\nnext",
                 {{"big{0}\nnext", std::nullopt}}},
        RichCase{"unknown_tag_kept", "a <wave>b</wave>", "a <wave>b</wave>", {{"a <wave>b</wave>", std::nullopt}}},
        RichCase{"bad_colour_kept", "<color=#12>x</color>", "<color=#12>x", {{"<color=#12>x", std::nullopt}}},
        RichCase{"unclosed_bracket", "1 < 2", "1 < 2", {{"1 < 2", std::nullopt}}},
        RichCase{"stray_closing_dropped", "</color>x", "x", {{"x", std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
    const char* text;
    std::optional<Color> color;
};

TEST(HtmlColor, ParsesHexAndNames) {
    // Short forms double each digit, so the final 8 in #F008 is 88 hex, or 136. Names ignore case.
    // A missing hash, a non-hex digit or five digits give nullopt.
    const std::vector<ColorCase> cases = {
        {"#FFFFFF", Color(1, 1, 1, 1)},
        {"#fed316", kGold},
        {"#F00", kRed},
        {"#F008", Color(1, 0, 0, 136 / 255.0f)},
        {"#00000000", Color(0, 0, 0, 0)},
        {"Yellow", kYellow},
        {"grey", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
        {"#GG0000", std::nullopt},
        {"FF0000", std::nullopt},
        {"#12345", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto parsed = ParseHtmlColor(c.text);
        ASSERT_EQ(parsed.has_value(), c.color.has_value()) << c.text;
        if (!parsed) continue;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR((*parsed)[k], (*c.color)[k], 1e-6f) << c.text;
    }
    EXPECT_EQ(ToHtmlStringRGB(kGold), "FED316");
    // Half alpha is 127.5 of 255 and must round to 128, which is 80 in hex; cutting it off would
    // give 7F.
    EXPECT_EQ(ToHtmlStringRGBA(Color(1, 0, 0, 0.5f)), "FF000080");
}

TEST(TextComponent, RichTextCanBeTurnedOff) {
    Testing::TestRuntime rt;
    auto* t = GameObject::Create("t")->AddComponent<Text>();
    t->SetText("<color=red>hot</color>");
    EXPECT_EQ(t->PlainText(), "hot");
    EXPECT_EQ(t->ColoredRuns().size(), 1u);
    // The text is not set again: the switch alone must make the component read the string it
    // already holds afresh. With markup off the list of runs is empty, whereas parsing untagged
    // text gives one uncoloured run.
    t->SetRichText(false);
    EXPECT_EQ(t->PlainText(), "<color=red>hot</color>");
    EXPECT_TRUE(t->ColoredRuns().empty());
}

}  // namespace
