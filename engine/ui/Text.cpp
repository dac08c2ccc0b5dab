#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace Engine::UI {
namespace {

glm::vec2 BuiltInMeasure(const std::string& text, float fontSize) {
    size_t lines = 1, longest = 0, start = 0;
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

}  // namespace

void Text::SetMeasurer(Measurer measurer) { CurrentMeasurer() = std::move(measurer); }

glm::vec2 Text::Measure(const std::string& plainText, float fontSize) {
    auto& m = CurrentMeasurer();
    return m ? m(plainText, fontSize) : BuiltInMeasure(plainText, fontSize);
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

void Text::HashLayoutInputs(LayoutHasher& h) const {
    h.Add(std::string_view(_text));
    h.Add(_fontSize);
    h.Add(_richText);
}

}  // namespace Engine::UI
