#pragma once
// Small builders for the code-made templates of the client's persistent UI: boxes anchored in
// their parent, images, plain texts, captioned buttons and the common pop-up panel (a dimmed
// full-screen backdrop that takes the clicks, a centred panel with a title and a body text).
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/ui/BasicPopup.h"

namespace Ruvo::UI::Build {

inline constexpr glm::vec2 Centre{0.5f, 0.5f};
inline constexpr glm::vec2 Top{0.5f, 1.0f};
inline constexpr glm::vec2 TopRight{1.0f, 1.0f};
inline constexpr glm::vec2 Bottom{0.5f, 0.0f};

// Places `object` in its parent: a box of `size` whose centre sits at `position` from the
// anchor point (0..1 of the parent).
Engine::UI::RectTransform* Place(Engine::GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A new box placed so.
Engine::UI::RectTransform* Box(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size);
// A box that covers its parent.
Engine::UI::RectTransform* Fill(Engine::GameObject& parent, const std::string& name);
Engine::UI::Image* Picture(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const Engine::Color& color);
// Plain text: what a label is given (names from the backend included) never carries markup.
Engine::UI::Text* Label(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, float fontSize, const std::string& text = {});

struct CaptionedButton {
    Engine::UI::Button* button = nullptr;
    Engine::UI::Text* caption = nullptr;
};
CaptionedButton TextButton(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const std::string& caption);

// The backdrop, the centred panel of `panelSize`, the title and the body text (which takes the
// colour markup of the game's messages) of `popup`;
// returns the panel (where the buttons go).
Engine::GameObject* DressPopup(BasicPopup& popup, glm::vec2 panelSize);

// Builds the pop-up `P` as object `name` under `parent`; its panel is returned through `panel`.
template <class P>
P* MakePopup(Engine::GameObject& parent, const std::string& name, Engine::GameObject** panel, glm::vec2 panelSize) {
    Engine::GameObject& object = Fill(parent, name)->GetGameObject();
    P* popup = object.AddComponent<P>();
    Engine::GameObject* made = DressPopup(*popup, panelSize);
    if (panel) *panel = made;
    return popup;
}

}  // namespace Ruvo::UI::Build
