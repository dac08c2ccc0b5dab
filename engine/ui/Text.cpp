/*
 * Measures texts and lays them out in lines of coloured pieces. One measurer, shared by all Text
 * objects, gives every size; the built-in estimate steps in while none is installed. LayoutAt
 * splits the runs at line breaks, measures the pieces and keeps the result, which the setters of
 * the text and the rich-text flag mark as out of date.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace Engine::UI {
namespace {

glm::vec2 BuiltInMeasure(const std::string& text, float fontSize) {
    size_t lines = 1, longest = 0, start = 0;
    // The loop goes one past the end so that the last line, which no line break closes, is counted
    // too. "ab\ncde" at size 10 has 2 lines and a longest of 3, giving 15 by 24.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            longest = std::max(longest, Utf8::Length(std::string_view(text).substr(start, i - start)));
            if (i < text.size()) ++lines;
            start = i + 1;
        }
    }
    if (text.empty()) return {0.0f, fontSize * 1.2f};
    return {float(longest) * fontSize * 0.5f, float(lines) * fontSize * 1.2f};
}

Text::Measurer& CurrentMeasurer() {
    static Text::Measurer m;
    return m;
}

// Counts the measurers installed, so that kept layouts know theirs was replaced.
uint64_t& MeasurerGeneration() {
    static uint64_t generation = 0;
    return generation;
}

}  // namespace

void Text::SetMeasurer(Measurer measurer) {
    CurrentMeasurer() = std::move(measurer);
    // The new number no longer matches the one in any kept layout, so each Text lays itself out
    // again when next asked, without a list of texts to notify.
    ++MeasurerGeneration();
}

glm::vec2 Text::Measure(const std::string& plainText, float fontSize) {
    auto& m = CurrentMeasurer();
    return m ? m(plainText, fontSize) : BuiltInMeasure(plainText, fontSize);
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _layout.valid = false;
}

void Text::SetRichText(bool value) {
    if (value == _richText) return;
    _richText = value;
    _layout.valid = false;
}

// The returned reference points into the cache: a later call that has to lay out again overwrites
// what it shows.
const TextLayout& Text::LayoutAt(int pixelSize) const {
    LayoutCache& cache = _layout;
    if (cache.valid && cache.pixelSize == pixelSize && cache.measurer == MeasurerGeneration()) return cache.layout;
    TextLayout& out = cache.layout;
    out = TextLayout{};
    const float size = float(pixelSize);
    const std::string plain = PlainText();
    out.empty = plain.empty();
    if (!out.empty) {
        out.lines.resize(1);
        for (const TextRun& run : Runs()) {
            size_t start = 0;
            // A run without a line break continues the last line, so several runs can share one.
            // For the runs "a\nb" and "c", the second line holds the pieces "b" and "c".
            while (start <= run.text.size()) {
                const size_t nl = run.text.find('\n', start);
                std::string part = run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                if (!part.empty()) out.lines.back().pieces.push_back({std::move(part), run.color, 0.0f, 0.0f});
                if (nl == std::string::npos) break;
                out.lines.emplace_back();
                start = nl + 1;
            }
        }
        out.height = Measure(plain, size).y;
        for (TextLayout::Line& line : out.lines) {
            std::string whole, before;
            for (const TextLayout::Piece& p : line.pieces) whole += p.text;
            line.width = Measure(whole, size).x;
            for (TextLayout::Piece& p : line.pieces) {
                // The text before the piece is measured as a whole, because a measurer's widths
                // need not add up piece by piece.
                p.offset = before.empty() ? 0.0f : Measure(before, size).x;
                p.width = Measure(p.text, size).x;
                before += p.text;
            }
        }
    }
    cache.valid = true;
    cache.pixelSize = pixelSize;
    cache.measurer = MeasurerGeneration();
    return out;
}

std::string Text::PlainText() const { return _richText ? StripRichText(_text) : _text; }

std::vector<TextRun> Text::Runs() const {
    if (_richText) return ParseRichText(_text).runs;
    if (_text.empty()) return {};
    return {TextRun{_text, std::nullopt}};
}

std::vector<TextRun> Text::ColoredRuns() const {
    if (!_richText) return {};
    return ParseRichText(_text).ColoredRuns();
}

// Covers the members the preferred size is computed from; the alignment does not affect that size
// and is left out.
void Text::HashLayoutInputs(LayoutHasher& h) const {
    h.Add(std::string_view(_text));
    h.Add(_fontSize);
    h.Add(_richText);
}

}  // namespace Engine::UI
