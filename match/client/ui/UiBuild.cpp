#include "match/client/ui/UiBuild.h"

#include "engine/ui/Hierarchy.h"

namespace Ruvo::Match::UiBuild {

Engine::UI::RectTransform* Box(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
    Engine::GameObject* object = Engine::UI::CreateUIObject(name, &parent);
    auto* rect = Engine::UI::RectTransform::Of(*object);
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Engine::UI::RectTransform* Fill(Engine::GameObject& parent, const std::string& name) {
    Engine::GameObject* object = Engine::UI::CreateUIObject(name, &parent);
    auto* rect = Engine::UI::RectTransform::Of(*object);
    rect->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rect->SetSizeDelta(glm::vec2(0.0f));
    rect->SetAnchoredPosition(glm::vec2(0.0f));
    return rect;
}

Engine::UI::Image* Picture(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const Engine::Color& color, const std::string& sprite) {
    auto* image = Box(parent, name, anchor, position, size)->GetGameObject().AddComponent<Engine::UI::Image>();
    image->SetColor(color);
    if (!sprite.empty()) image->SetSprite(sprite);
    image->SetRaycastTarget(false);
    return image;
}

Engine::UI::Text* Label(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, float fontSize, const Engine::Color& color) {
    auto* text = Box(parent, name, anchor, position, size)->GetGameObject().AddComponent<Engine::UI::Text>();
    text->SetRichText(false);
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(Engine::UI::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    return text;
}

}  // namespace Ruvo::Match::UiBuild
