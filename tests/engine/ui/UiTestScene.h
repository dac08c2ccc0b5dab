#pragma once
// A screen-space overlay canvas with a raycaster and an event system, on the default
// 1920×1080 screen, and helpers to place boxes on it in screen pixels.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestRuntime.h"

namespace Engine::UI::Tests {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        GameObject* es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder, RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        GameObject* o = GameObject::Create(name);
        auto* c = o->AddComponent<Canvas>();
        c->SetRenderMode(mode);
        c->SetSortingOrder(sortingOrder);
        o->AddComponent<GraphicRaycaster>();
        return c;
    }

    // A rectangle anchored at its parent's lower-left corner, centred at `center` (parent
    // units) with `size`.
    static RectTransform* Box(const std::string& name, GameObject* parent, glm::vec2 center, glm::vec2 size) {
        GameObject* o = CreateUIObject(name, parent);
        auto* r = o->GetComponent<RectTransform>();
        r->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(center);
        return r;
    }
    static Image* ImageBox(const std::string& name, GameObject* parent, glm::vec2 center, glm::vec2 size) {
        return Box(name, parent, center, size)->GetGameObject().AddComponent<Image>();
    }
    GameObject* Root() const { return &canvas->GetGameObject(); }

    GameObject* TopHit(glm::vec2 screen) const {
        auto hits = events->RaycastAll(screen);
        return hits.empty() ? nullptr : hits.front().gameObject;
    }
    void Click(glm::vec2 at, int pointer = 0) {
        events->PointerDown(pointer, at);
        events->PointerUp(pointer, at);
    }

    Engine::Testing::TestRuntime rt;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace Engine::UI::Tests
