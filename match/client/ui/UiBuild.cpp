/*
 * Puts an image or text component on a fresh box and sets it up as decoration that takes no
 * pointer hits, so controls beneath it stay reachable.
 */
#include "match/client/ui/UiBuild.h"

#include "engine/ui/Hierarchy.h"

namespace Ruvo::Match::UiBuild {

Engine::UI::Image* Picture(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const Engine::Color& color, const std::string& sprite) {
    auto* image = Box(parent, name, anchor, position, size)->GetGameObject().AddComponent<Engine::UI::Image>();
    image->SetColor(color);
    // Without a sprite name the image keeps its default look, tinted by the colour, which is how
    // the plain coloured bars are made.
    if (!sprite.empty()) image->SetSprite(sprite);
    image->SetRaycastTarget(false);
    return image;
}

Engine::UI::Text* Label(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, float fontSize, const Engine::Color& color) {
    auto* text = Box(parent, name, anchor, position, size)->GetGameObject().AddComponent<Engine::UI::Text>();
    // Rich text is off so that a tag inside a player's name shows as typed characters.
    text->SetRichText(false);
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(Engine::UI::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    return text;
}

}  // namespace Ruvo::Match::UiBuild
