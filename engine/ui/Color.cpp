/*
 * Converts between HTML colour text and float colours. Parsing branches on a leading '#': names
 * are lowercased and looked up in a table, while hex digits become four channels of 0..255 that
 * are divided by 255. Formatting goes the other way, through a byte per channel.
 */
#include "engine/ui/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Engine {
namespace {

// Gives -1 for a character that is not a hex digit, which the parser uses to reject the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::array<std::pair<std::string_view, unsigned>, 23> kNamed{{
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},  {"blue", 0x0000FF},   {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF}, {"silver", 0xC0C0C0}, {"grey", 0x808080},
    {"gray", 0x808080},      {"black", 0x000000}, {"orange", 0xFFA500}, {"brown", 0xA52A2A},
    {"maroon", 0x800000},    {"green", 0x008000}, {"olive", 0x808000},  {"navy", 0x000080},
    {"teal", 0x008080},      {"aqua", 0x00FFFF},  {"magenta", 0xFF00FF},
}};

// Clamping first keeps each channel to two hex digits, which the fixed buffers of the formatters
// rely on: 1.5 gives 255, and 0.5 gives 127.5, rounded to 128.
int Channel(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // The packed value is split by shifts: orange, 0xFFA500, gives 255, 165 and 0 before the
        // division.
        for (auto& [name, rgb] : kNamed)
            if (name == lower)
                return Color(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                             float(rgb & 0xFF) / 255.0f, 1.0f);
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // All digits are checked up front, so the arithmetic below never sees -1.
    for (char c : hex)
        if (HexDigit(c) < 0) return std::nullopt;
    // Alpha starts at 255, so the forms without an alpha part come out opaque.
    std::array<int, 4> ch{0, 0, 0, 255};
    if (hex.size() == 3 || hex.size() == 4) {
        // Multiplying by 17 doubles the digit: A is 10 and becomes 170, the same as AA.
        for (size_t i = 0; i < hex.size(); ++i) ch[i] = HexDigit(hex[i]) * 17;
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (size_t i = 0; i < hex.size() / 2; ++i) ch[i] = HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]);
    } else {
        return std::nullopt;
    }
    return Color(ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f);
}

bool TryParseHtmlColor(std::string_view text, Color& out) {
    auto c = ParseHtmlColor(text);
    // On failure `out` keeps its earlier value.
    if (!c) return false;
    out = *c;
    return true;
}

std::string ToHtmlStringRGB(const Color& color) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", Channel(color.r), Channel(color.g), Channel(color.b));
    return buf;
}

std::string ToHtmlStringRGBA(const Color& color) {
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", Channel(color.r), Channel(color.g), Channel(color.b),
                  Channel(color.a));
    return buf;
}

}  // namespace Engine
