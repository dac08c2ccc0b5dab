#pragma once
// Rich-text markup of text components: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>
// (also quoted) and </color> nest; <size=..>, <b>, <i>, <u>, <s> and their closing tags are
// dropped from the plain text; <br> (any case, also <br/>) is a line break. Tags that are
// not recognised, and colour tags whose colour does not parse, stay in the text as typed.
// A closing tag with nothing open is dropped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"

namespace Engine::UI {

struct TextRun {
    std::string text;
    // The colour of the innermost open colour tag; none where no colour tag is open.
    std::optional<Color> color;
    bool operator==(const TextRun&) const = default;
};

struct RichTextResult {
    std::string plain;
    // Covers the plain text in order; neighbouring runs differ in colour.
    std::vector<TextRun> runs;

    // Only the runs inside a colour tag.
    std::vector<TextRun> ColoredRuns() const;
};

RichTextResult ParseRichText(std::string_view text);
inline std::string StripRichText(std::string_view text) { return ParseRichText(text).plain; }

}  // namespace Engine::UI
