#pragma once
// The code-built templates of the match overlay and its parts, with their defaults: the
// overlay itself, a kill banner, a bar bracket. RegisterMatchUITemplates() is idempotent.
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"

namespace Ruvo::Match {

inline constexpr const char* MatchUITemplateName = "MatchUI";
inline constexpr const char* InMatchAnnouncementTemplateName = "InMatchAnnouncement";
inline constexpr const char* MatchBarBracketTemplateName = "MatchBarBracket";
inline constexpr const char* StormAvatarSprite = "StormAvatar";

void RegisterMatchUITemplates();

namespace UiBuild {
// A horizontal slider 0..1 whose fill is a coloured box (under `parent`, `size` centred at
// `position` from `anchor`).
Engine::UI::Slider* Bar(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, const Engine::Color& fill);
}  // namespace UiBuild

}  // namespace Ruvo::Match
