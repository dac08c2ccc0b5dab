#pragma once
// Small builders for the code-made templates of the match's overlay and HUDs: boxes anchored
// in their parent, images, plain texts, full-screen flash groups.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/ui/templates/PopupBuild.h"

namespace Ruvo::Match::UiBuild {

// The UI kit's boxes: anchored in the parent, or covering it.
using Ruvo::UI::Build::Box;
using Ruvo::UI::Build::Fill;
Engine::UI::Image* Picture(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const Engine::Color& color, const std::string& sprite = {});
// Texts show what they are given as plain text: names from the network never carry markup.
Engine::UI::Text* Label(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, float fontSize, const Engine::Color& color = Engine::Colors::White);

}  // namespace Ruvo::Match::UiBuild
