/*
 * Turns anchors, offsets and sizes into UI objects, from bare rectangles up to a dressed pop-up.
 * Place sets the geometry, Box adds the object, and Picture, Label and TextButton put components
 * on a Box; Fill stretches over the parent instead. DressPopup combines them and sets the pop-up's
 * text handles. Clicks follow one rule: pictures and labels let them through unless the caller
 * turns raycasts on.
 */
#include "shell/ui/templates/PopupBuild.h"

#include "engine/ui/Hierarchy.h"

namespace Ruvo::UI::Build {

// Both anchors are the same point, so the size delta is the box's real size, whatever the
// parent's. With Top and {0, -40}, a box 48 high runs from 16 to 64 below the parent's top edge.
Engine::UI::RectTransform* Place(Engine::GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* rect = Engine::UI::RectTransform::Of(object);
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Engine::UI::RectTransform* Box(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
    return Place(*Engine::UI::CreateUIObject(name, &parent), anchor, position, size);
}

Engine::UI::RectTransform* Fill(Engine::GameObject& parent, const std::string& name) {
    Engine::GameObject* object = Engine::UI::CreateUIObject(name, &parent);
    auto* rect = Engine::UI::RectTransform::Of(*object);
    // Anchors at opposite corners make the size delta a difference from the parent's size: zero
    // means exactly as large, also after the parent is resized.
    rect->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rect->SetSizeDelta(glm::vec2(0.0f));
    rect->SetAnchoredPosition(glm::vec2(0.0f));
    return rect;
}

Engine::UI::Image* Picture(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const Engine::Color& color) {
    auto* image = Box(parent, name, anchor, position, size)->GetGameObject().AddComponent<Engine::UI::Image>();
    image->SetColor(color);
    // Keeps decoration from catching clicks; PromptPopup's field and the pop-up panel turn it back
    // on.
    image->SetRaycastTarget(false);
    return image;
}

Engine::UI::Text* Label(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, float fontSize, const std::string& text) {
    auto* label = Box(parent, name, anchor, position, size)->GetGameObject().AddComponent<Engine::UI::Text>();
    // Off before the text is set, so tags in a name show as typed characters.
    label->SetRichText(false);
    label->SetFontSize(fontSize);
    label->SetColor(Engine::Colors::White);
    label->SetAlignment(Engine::UI::TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

CaptionedButton TextButton(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const std::string& caption) {
    Engine::GameObject& object = Box(parent, name, anchor, position, size)->GetGameObject();
    // Added directly, not through Picture, which would switch off the raycasts the button needs.
    // The caption has them off, so a press on the words reaches the button.
    auto* image = object.AddComponent<Engine::UI::Image>();
    image->SetColor(Engine::Color{0.95f, 0.72f, 0.12f, 1.0f});
    CaptionedButton made;
    made.button = object.AddComponent<Engine::UI::Button>();
    made.caption = Label(object, "Caption", Centre, {0.0f, 0.0f}, size, 24.0f, caption);
    return made;
}

// Adds components and children without looking for earlier ones, so call it once per pop-up.
Engine::GameObject* DressPopup(BasicPopup& popup, glm::vec2 panelSize) {
    Engine::GameObject& root = popup.GetGameObject();
    // The backdrop takes the clicks meant for the screens behind the pop-up.
    auto* backdrop = root.AddComponent<Engine::UI::Image>();
    backdrop->SetColor(Engine::Color{0.0f, 0.0f, 0.0f, 0.6f});
    auto* panelImage = Picture(root, "Panel", Centre, {0.0f, 0.0f}, panelSize, Engine::Color{0.12f, 0.14f, 0.22f, 1.0f});
    panelImage->SetRaycastTarget(true);
    Engine::GameObject& panel = panelImage->GetGameObject();
    // Leaves 20 units free on either side: a 680-wide panel gets texts 640 wide.
    const float width = panelSize.x - 40.0f;
    popup.TitleText = Engine::Handle<Engine::UI::Text>(Label(panel, "Title", Top, {0.0f, -40.0f}, {width, 48.0f}, 34.0f));
    auto* body = Label(panel, "Description", Centre, {0.0f, 10.0f}, {width, panelSize.y * 0.45f}, 24.0f);
    // The game's own messages colour parts of a body ("download <color=yellow>74 KB</color>").
    body->SetRichText(true);
    popup.DescriptionText = Engine::Handle<Engine::UI::Text>(body);
    popup._orderedRectTransformsToRecalculate = {
        Engine::Handle<Engine::UI::RectTransform>(Engine::UI::RectTransform::Of(panel))};
    return &panel;
}

}  // namespace Ruvo::UI::Build
