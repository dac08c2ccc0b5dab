#pragma once
// Colours are RGBA floats from 0 to 1 (glm::vec4), so tweens and shaders take them as they are.
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace Engine {

using Color = glm::vec4;

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
}  // namespace Colors

// HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (case-insensitive hex) and the
// names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver,
// grey (or gray), black, orange, brown, maroon, green, olive, navy, teal, aqua and magenta.
// Anything else gives nothing.
std::optional<Color> ParseHtmlColor(std::string_view text);
bool TryParseHtmlColor(std::string_view text, Color& out);
// "RRGGBB" and "RRGGBBAA" in upper case, each channel rounded to 0..255.
std::string ToHtmlStringRGB(const Color& color);
std::string ToHtmlStringRGBA(const Color& color);

}  // namespace Engine
