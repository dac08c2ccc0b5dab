// Per-frame cost of building the UI's draw list in a 10-player match: each player carries a
// world-space HUD as the match builds it (a canvas group, health and weapon bars with their
// backs and fills, a name, the hp texts, buff and key counters, an empty damage-text box,
// behaviours beside the graphics), and a screen overlay holds two sticks, the score bar
// with coloured runs, the timer, a radial super meter and a few buttons. Every frame one
// HUD's hp text changes, the bars' fills move, and the camera follows the players, as in a
// match. Texts are measured with the real fonts. Reports the mean and the 99th percentile
// of single frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/FrameTiming.h"
#include "bench/support/UiBoxes.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/Fonts.h"
#include "engine/draw/UiDraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace Engine;

// A behaviour beside the graphics (the HUD's display, sliders, effects): the walk must look
// past it.
class Behaviour : public Component {};

using Ruvo::Bench::UiBox;
using Ruvo::Bench::UiPicture;

UI::Image* Bar(GameObject* parent, glm::vec2 size, const glm::vec4& c, float amount) {
    UI::Image* fill = UiPicture(parent, {0, 0}, size, c);
    fill->SetType(UI::ImageType::Filled);
    fill->SetFillMethod(UI::FillMethod::Horizontal);
    fill->SetFillAmount(amount);
    fill->GetGameObject().AddComponent<Behaviour>();
    return fill;
}

UI::Text* Label(GameObject* parent, glm::vec2 center, glm::vec2 size, float fontSize, std::string text) {
    auto* t = UiBox(parent, center, size)->GetGameObject().AddComponent<UI::Text>();
    t->SetFontSize(fontSize);
    t->SetAlignment(UI::TextAnchor::MiddleCenter);
    t->SetText(std::move(text));
    return t;
}

struct Match {
    ManualClock clock;
    std::unique_ptr<Runtime> runtime;
    Draw::FontLibrary fonts;
    GameObject* rig = nullptr;
    std::vector<UI::Text*> hpTexts;
    std::vector<UI::Image*> fills;

    Match() {
        Screen::SetResolution(1280, 720);
        runtime = std::make_unique<Runtime>(&clock);
        fonts.InstallMeasurer();
        rig = GameObject::Create("rig");
        GameObject* angle = GameObject::Create("angle", rig);
        angle->GetTransform().SetLocalEulerAngles({49, 0, 0});
        GameObject* cam = GameObject::Create("camera", angle);
        cam->GetTransform().SetLocalPosition({0, 0, -40.0f});
        cam->SetTag(Camera::MainCameraTag);
        cam->AddComponent<Camera>();
        for (int i = 0; i < 10; ++i) Hud(i, cam->GetTransform().Rotation());
        Overlay();
        Step();
    }
    ~Match() { runtime.reset(); }
    void Step() {
        clock.Advance(1.0 / 60.0);
        runtime->Frame();
    }

    void Hud(int i, const glm::quat& facing) {
        GameObject* player = GameObject::Create("player");
        player->GetTransform().SetPosition({(i % 5) * 8.0f - 16.0f, 1.0f, (i / 5) * 10.0f - 5.0f});
        player->AddComponent<Behaviour>();
        GameObject* hud = GameObject::Create("HudDisplay", player);
        hud->AddComponent<UI::Canvas>()->SetRenderMode(UI::RenderMode::WorldSpace);
        UI::RectTransform::Of(*hud)->SetSizeDelta({4.5f, 2.0f});
        hud->GetTransform().SetLocalPosition({0, 3, 0});
        hud->GetTransform().SetRotation(facing);
        hud->AddComponent<UI::CanvasGroup>();
        hud->AddComponent<Behaviour>();
        const glm::vec4 team = i < 5 ? glm::vec4(0.3f, 0.85f, 0.3f, 1) : glm::vec4(0.9f, 0.25f, 0.25f, 1);
        // Health: a back, a whiteout, the fill and two hp texts.
        GameObject* health = &UiBox(hud, {0, 0}, {3.2f, 0.42f})->GetGameObject();
        GameObject* bar = &UiBox(health, {0, 0}, {3.2f, 0.42f})->GetGameObject();
        UiPicture(bar, {0, 0}, {3.2f, 0.42f}, {0, 0, 0, 0.7f});
        GameObject* container = &UiBox(bar, {0, 0}, {3.1f, 0.34f})->GetGameObject();
        UiPicture(container, {0, 0}, {3.1f, 0.34f}, {0, 0, 0, 1});
        fills.push_back(Bar(container, {3.1f, 0.34f}, team, 0.3f + 0.07f * float(i)));
        hpTexts.push_back(Label(container, {0, 0}, {3.1f, 0.34f}, 0.3f, std::to_string(3000 + i * 100)));
        Label(container, {0, 0}, {3.1f, 0.34f}, 0.3f, std::to_string(3000 + i * 100))->SetColor({1, 1, 1, 0});
        Label(hud, {0, 0.5f}, {4, 0.5f}, 0.36f, "Player " + std::to_string(i + 1));
        // The weapon bar: a back, two fills and a hidden flash.
        GameObject* weapon = &UiBox(hud, {0, -0.36f}, {3.2f, 0.2f})->GetGameObject();
        weapon->AddComponent<Behaviour>();
        UiPicture(weapon, {0, 0}, {3.2f, 0.2f}, {0, 0, 0, 0.7f});
        Bar(weapon, {3.1f, 0.14f}, {0.55f, 0.4f, 0.1f, 1}, 0.8f);
        fills.push_back(Bar(weapon, {3.1f, 0.14f}, {1, 0.7f, 0.15f, 1}, 0.6f));
        UI::Image* flash = UiPicture(weapon, {0, 0}, {3.2f, 0.2f}, {1, 0.2f, 0.2f, 1});
        flash->GetGameObject().AddComponent<UI::CanvasGroup>()->SetAlpha(0.0f);
        flash->GetGameObject().AddComponent<Behaviour>();
        // Buff and key counters.
        for (float x : {-1.9f, -1.9f, 1.9f}) {
            GameObject* counter = &UiBox(hud, {x, 0}, {0.45f, 0.42f})->GetGameObject();
            UiPicture(counter, {0, 0}, {0.45f, 0.42f}, {0.5f, 0.2f, 0.7f, 0.9f});
            Label(counter, {0, 0}, {0.45f, 0.42f}, 0.3f, "x" + std::to_string(i % 3 + 1));
        }
        UiBox(hud, {0, 0.9f}, {3.2f, 1.0f})->GetGameObject().AddComponent<Behaviour>();  // damage texts
    }

    void Overlay() {
        GameObject* overlay = GameObject::Create("overlay");
        overlay->AddComponent<UI::Canvas>();
        UI::RectTransform::Of(*overlay)->StretchToParent();
        GameObject* safe = &UiBox(overlay, {0, 0}, {1280, 720})->GetGameObject();
        for (float x : {-480.0f, 480.0f}) {  // the sticks
            GameObject* stick = &UiBox(safe, {x, -220}, {200, 200})->GetGameObject();
            stick->AddComponent<Behaviour>();
            UiPicture(stick, {0, 0}, {200, 200}, {1, 1, 1, 0.25f});
            UiPicture(stick, {20, 10}, {80, 80}, {1, 1, 1, 0.6f});
        }
        GameObject* top = &UiBox(safe, {0, 330}, {400, 40})->GetGameObject();
        UiPicture(top, {0, 0}, {400, 40}, {0, 0, 0, 0.5f});
        Label(top, {-60, 0}, {200, 40}, 28, "<color=#4080FF>3</color> - <color=#FF4040>2</color>");
        Label(top, {120, 0}, {120, 40}, 28, "1:23");
        UI::Image* super = UiPicture(safe, {500, -40}, {90, 90}, {1, 0.8f, 0.2f, 1});
        super->SetType(UI::ImageType::Filled);
        super->SetFillAmount(0.6f);
        fills.push_back(super);
        for (int b = 0; b < 3; ++b) {  // buttons
            GameObject* button = &UiBox(safe, {560.0f - 70.0f * float(b), 300}, {60, 60})->GetGameObject();
            button->AddComponent<Behaviour>();
            UiPicture(button, {0, 0}, {60, 60}, {0.2f, 0.2f, 0.3f, 0.8f});
            Label(button, {0, 0}, {60, 60}, 16, "B" + std::to_string(b + 1));
        }
    }

    // What changes between two frames of a match.
    void Advance(int frame) {
        hpTexts[size_t(frame) % hpTexts.size()]->SetText(std::to_string(2000 + frame % 1000));
        for (size_t k = 0; k < fills.size(); ++k) fills[k]->SetFillAmount(float((frame + int(k) * 7) % 100) / 100.0f);
        const float step = float(frame % 200);
        rig->GetTransform().SetPosition({(step < 100 ? step : 200 - step) * 0.05f, 0, 0});
        Step();  // the late update's canvas pass, as before a frame is drawn
    }
};

// FNV-1a over what the draw list holds: the same digest before and after a change to the
// walk shows that it draws the same.
struct Digest {
    uint32_t h = 2166136261u;
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    }
    template <class T> void Add(const T& v) { Add(&v, sizeof v); }
    void Add(const Draw::DrawList& list) {
        for (const Draw::Vertex& v : list.Vertices()) Add(v);
        for (const Draw::TexVertex& v : list.TexVertices()) Add(v);
        for (const Draw::Command& c : list.Commands()) {
            Add(c.kind);
            Add(c.clip.has_value());
            if (c.clip) Add(*c.clip);
            Add(c.color);
            Add(c.first);
            Add(c.count);
            Add(c.text.data(), c.text.size());
            Add(c.fontSize);
            Add(c.origin);
            Add(c.size);
        }
    }
};

void BM_MatchUiDrawList(benchmark::State& state) {
    static Match* match = new Match();  // lives for the process
    Draw::DrawList list;
    int frame = 0, graphics = 0;
    // The first 300 frames, untimed, into the digest.
    static const uint32_t digest = [&] {
        Digest d;
        for (; frame < 300; ++frame) {
            match->Advance(frame);
            list.Reset(Screen::Width(), Screen::Height());
            Draw::DrawCanvases(list);
            d.Add(list);
        }
        std::fprintf(stderr, "BM_MatchUiDrawList: draw-list digest of the first 300 frames %08x\n", d.h);
        return d.h;
    }();
    Ruvo::Bench::TimeFramesAfter(state, [&] { match->Advance(frame++); }, [&] {
        list.Reset(Screen::Width(), Screen::Height());
        graphics = Draw::DrawCanvases(list);
    });
    state.counters["graphics"] = graphics;
    state.counters["digest"] = double(digest);
}
BENCHMARK(BM_MatchUiDrawList)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
