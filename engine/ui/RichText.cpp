/*
 * Splits marked-up text into plain text and runs of equal colour in one pass. Run hands each
 * bracketed piece to Tag, which either applies it or refuses it; refused text and ordinary
 * characters go through Append, which extends both outputs together. Only colour tags keep state,
 * a stack whose top colours what is appended.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>

namespace Engine::UI {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, so bytes go through unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

class Parser {
public:
    RichTextResult Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                size_t close = text.find('>', i + 1);
                if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // A refused tag loses only its '<' to the text and scanning resumes right after it, so
            // an inner tag still counts: "<x<b>y" gives "<xy".
            Append(text.substr(i, 1));
            ++i;
        }
        return std::move(_out);
    }

private:
    // Applies a tag's effect and returns true, or returns false for a tag kept as text.
    bool Tag(std::string_view body) {
        if (body.empty()) return false;
        bool closing = body.front() == '/';
        if (closing) body.remove_prefix(1);
        std::string_view name = body, value;
        size_t eq = body.find('=');
        if (eq != std::string_view::npos) {
            name = body.substr(0, eq);
            value = Unquote(body.substr(eq + 1));
        }
        const std::string n = Lower(name);
        if (closing) {
            if (eq != std::string_view::npos) return false;
            if (n == "color") {
                if (!_colors.empty()) _colors.pop_back();
                return true;
            }
            return n == "size" || n == "b" || n == "i" || n == "u" || n == "s";
        }
        if (n == "color") {
            auto c = ParseHtmlColor(value);
            if (!c) return false;
            _colors.push_back(*c);
            return true;
        }
        // Any non-empty value will do, number or not, as sizes are discarded.
        if (n == "size") return eq != std::string_view::npos && !value.empty();
        if (eq == std::string_view::npos && (n == "b" || n == "i" || n == "u" || n == "s")) return true;
        if (eq == std::string_view::npos && (n == "br" || n == "br/" || n == "br /")) {
            Append("\n");
            return true;
        }
        return false;
    }

    void Append(std::string_view s) {
        _out.plain.append(s);
        std::optional<Color> color;
        if (!_colors.empty()) color = _colors.back();
        // Colours are compared by value, so two adjacent tags of one colour share a run, and a tag
        // pair with no text between makes none.
        if (_out.runs.empty() || _out.runs.back().color != color) _out.runs.push_back({std::string(), color});
        _out.runs.back().text.append(s);
    }

    RichTextResult _out;
    std::vector<Color> _colors;
};

}  // namespace

std::vector<TextRun> RichTextResult::ColoredRuns() const {
    std::vector<TextRun> out;
    for (auto& r : runs)
        if (r.color) out.push_back(r);
    return out;
}

// A fresh Parser each time: Run moves its result out and leaves the colour stack as the text left
// it.
RichTextResult ParseRichText(std::string_view text) { return Parser().Run(text); }

}  // namespace Engine::UI
