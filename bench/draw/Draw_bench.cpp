// Per-frame cost of drawing a match-sized scene in a 1280x720 window (software renderer):
// a 250x250 grid of boxes seen through the match camera rig, 10 players with world-space
// HUD bars, and a screen overlay. Building the draw list, rasterising it, and both with
// the present; each reports the mean and the 99th percentile of single frames. The scene
// stands still in these; BM_BuildDrawListMovingCamera moves the camera rig every frame, as a
// match does, so the draw list is built anew each time. BM_UiScreen builds and rasterises a
// menu screen alone: 200 textured images of every kind and 50 texts (the match scene's own
// canvases are hidden meanwhile).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/FrameTiming.h"
#include "bench/support/TickStats.h"
#include "bench/support/UiBoxes.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/image/TextureRegistry.h"
#include "engine/draw/Fonts.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/draw/UiDraw.h"
#include "engine/draw/SceneCache.h"
#include "engine/draw/SdlBackend.h"
#include "engine/draw/Workers.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"

namespace {

using namespace Engine;

// Each call makes a new material. Whoever wants objects to share one must pass the same pointer
// on, as the ground does.
std::shared_ptr<Material> Colored(const glm::vec4& c) {
    auto m = Material::Create("bench", "Albedo");
    m->SetColor("_Color", c);
    return m;
}

// The scene's boxes sit from their parent's lower-left corner.
UI::RectTransform* Box(GameObject* parent, glm::vec2 center, glm::vec2 size) {
    return Ruvo::Bench::UiBox(parent, center, size, glm::vec2(0.0f));
}
UI::Image* Img(GameObject* parent, glm::vec2 center, glm::vec2 size, const glm::vec4& c) {
    return Ruvo::Bench::UiPicture(parent, center, size, c, glm::vec2(0.0f));
}

// The match scene that all the benchmarks draw. It is shared, so a benchmark that changes it has
// to put it back before it ends.
struct Scene {
    ManualClock clock;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Window> window;
    GameObject* rig = nullptr;
    // Collected so that BM_UiScreen can hide them while it measures and show them again
    // afterwards.
    std::vector<GameObject*> canvases;  // the match scene's

    Scene() {
        runtime = std::make_unique<Runtime>(&clock);
        WindowSettings s;
        // The overlay and the menu place their elements by numbers that assume 1280 x 720, so this
        // size cannot change alone.
        s.width = 1280;
        s.height = 720;
        window = Window::Open(s);
        Build();
        // One frame lets the new components start before anything is measured. The benchmarks do
        // not call Step again, so scene time stands still after this.
        Step();
    }
    ~Scene() {
        // The window closes while the runtime still exists; the clock, declared first, goes last.
        window.reset();
        runtime.reset();
    }
    void Step() {
        clock.Advance(1.0 / 60.0);
        runtime->Frame();
    }

    void Build() {
        // The ground: a grid of boxes, two shared materials.
        auto a = Colored({0.35f, 0.55f, 0.3f, 1}), b = Colored({0.3f, 0.5f, 0.28f, 1});
        GameObject* ground = GameObject::Create("ground");
        // 62,500 separate objects. They are the bulk of the scene, so the grid size decides most
        // of what the draw list has to go through.
        for (int x = 0; x < 250; ++x)
            for (int z = 0; z < 250; ++z) {
                GameObject* o = GameObject::Create("cell", ground);
                // Cells run from -125 to 124 on both axes. With a unit cube the top lies at y = 0,
                // and the 0.95 scale leaves a gap of 0.05 between neighbours.
                o->GetTransform().SetPosition({x - 125.0f, -0.5f, z - 125.0f});
                o->GetTransform().SetLocalScale({0.95f, 1.0f, 0.95f});
                o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
                // A checkerboard: cell (0, 0) gets b and cell (1, 0) gets a. Neighbours differ in
                // material, yet the whole ground uses just two.
                o->AddComponent<MeshRenderer>()->SetSharedMaterial((x + z) % 2 ? a : b);
            }
        GameObject* sun = GameObject::Create("sun");
        sun->GetTransform().SetLocalEulerAngles({50, 30, 0});
        sun->AddComponent<Light>();
        // The match camera rig.
        GameObject* rig = GameObject::Create("rig");
        // The local variable hides the member of the same name, so this line is what lets
        // MovingRig find the rig later.
        this->rig = rig;
        GameObject* angle = GameObject::Create("angle", rig);
        // The tilt sits on a child and the distance on a child of that, so moving the rig shifts
        // the camera without turning it.
        angle->GetTransform().SetLocalEulerAngles({49, 0, 0});
        GameObject* dist = GameObject::Create("distance", angle);
        // Tilted by 49 degrees, 71.82 back comes to about 54 up and 47 behind the rig.
        dist->GetTransform().SetLocalPosition({0, 0, -71.82f});
        GameObject* cam = GameObject::Create("camera", dist);
        // BuildFrame is called without a camera; this tag is what marks the one to look through.
        cam->SetTag(Camera::MainCameraTag);
        Camera* camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
        // Ten players with a bar, its fill and a name over each.
        for (int i = 0; i < 10; ++i) {
            // Two rows of five: the remainder picks the column, 8 apart, and the whole-number
            // division picks the row. Player 7 stands at x = 0, z = 5.
            const glm::vec3 at((i % 5) * 8.0f - 16.0f, 1.0f, (i / 5) * 10.0f - 5.0f);
            GameObject* p = GameObject::Create("player");
            p->GetTransform().SetPosition(at);
            p->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cylinder));
            // Each player gets a material of its own, even within a team, so the ten cylinders add
            // ten materials to the ground's two.
            p->AddComponent<MeshRenderer>()->SetSharedMaterial(Colored(i < 5 ? glm::vec4(0.2f, 0.4f, 1, 1) : glm::vec4(1, 0.2f, 0.2f, 1)));
            // The bar is not a child of the player. It is placed once, 3 above, which holds
            // because the players do not move.
            GameObject* hud = GameObject::Create("hud");
            canvases.push_back(hud);
            auto* canvas = hud->AddComponent<UI::Canvas>();
            canvas->SetRenderMode(UI::RenderMode::WorldSpace);
            UI::RectTransform::Of(*hud)->SetSizeDelta({4, 1.5f});
            hud->GetTransform().SetPosition(at + glm::vec3(0, 3, 0));
            // Copied once from the camera, which must therefore exist by now. MovingRig only
            // shifts the rig and does not turn it, so the bars keep facing the view.
            hud->GetTransform().SetRotation(cam->GetTransform().Rotation());
            Img(hud, {2, 0.4f}, {4, 0.5f}, {0, 0, 0, 0.6f});
            // Added after the dark back so that it is drawn over it, and 0.2 narrower and 0.1
            // lower, which leaves a thin border.
            auto* fill = Img(hud, {2, 0.4f}, {3.8f, 0.4f}, {0.2f, 1, 0.2f, 1});
            fill->SetType(UI::ImageType::Filled);
            fill->SetFillMethod(UI::FillMethod::Horizontal);
            // From 0.3 for the first player to 0.93 for the last, so every bar is cut at a
            // different place.
            fill->SetFillAmount(0.3f + 0.07f * float(i));
            auto* name = Box(hud, {2, 1.1f}, {4, 0.7f})->GetGameObject().AddComponent<UI::Text>();
            name->SetText("Player " + std::to_string(i + 1));
            name->SetFontSize(0.5f);
            name->SetAlignment(UI::TextAnchor::MiddleCenter);
        }
        // The overlay: sticks, a score bar and a radial super meter.
        GameObject* overlay = GameObject::Create("overlay");
        canvases.push_back(overlay);
        overlay->AddComponent<UI::Canvas>();
        // Three sticks, each a 200-pixel base with an 80-pixel knob over it, both translucent, so
        // their pixels have to be blended with the scene below.
        for (float x : {160.0f, 1000.0f, 1140.0f}) {
            Img(overlay, {x, 140}, {200, 200}, {1, 1, 1, 0.25f});
            Img(overlay, {x, 140}, {80, 80}, {1, 1, 1, 0.6f});
        }
        // Measured from the lower-left corner: 690 is the middle of a 40-pixel bar that ends 10
        // pixels below the top edge.
        Img(overlay, {640, 690}, {400, 40}, {0, 0, 0, 0.5f});
        auto* score = Box(overlay, {640, 690}, {400, 40})->GetGameObject().AddComponent<UI::Text>();
        score->SetText("<color=#4080FF>3</color> - <color=#FF4040>2</color>   1:23");
        score->SetFontSize(28);
        score->SetAlignment(UI::TextAnchor::MiddleCenter);
        auto* super = Img(overlay, {1140, 300}, {90, 90}, {1, 0.8f, 0.2f, 1});
        super->SetType(UI::ImageType::Filled);
        super->SetFillAmount(0.6f);
    }
};

Scene& TheScene() {
    // The lambda runs on the first call alone. The display check and both environment variables
    // are dealt with there, before the window opens, and changing them later has no effect.
    static Scene* scene = [] {
        if (!Window::DisplayAvailable()) {
            std::fprintf(stderr, "bench_draw needs a display: run it under Xvfb (1280x720)\n");
            std::exit(2);
        }
        // BENCH_DRAW_THREADS=n draws on n threads (the default: the machine's, up to 4).
        if (const char* n = std::getenv("BENCH_DRAW_THREADS")) Draw::Workers::SetCount(size_t(std::max(1, std::atoi(n))));
        // BENCH_DRAW_CACHE=0 draws by the walk over every renderer (for comparisons).
        if (const char* c = std::getenv("BENCH_DRAW_CACHE")) Draw::SetSceneCacheEnabled(std::atoi(c) != 0);
        return new Scene();  // lives for the process: the benchmarks share it
    }();
    return *scene;
}

using Ruvo::Bench::TimeFrames;

// The call to TheScene matters for what it creates; the reference itself is not needed. The
// counters come from the last frame built.
void BM_BuildDrawList(benchmark::State& state) {
    Scene& s = TheScene();
    Draw::DrawList list;
    Draw::FrameStats stats;
    TimeFrames(state, [&] { stats = Draw::BuildFrame(list); });
    state.counters["drawn"] = stats.scene.drawn;
    state.counters["triangles"] = stats.scene.triangles;
    (void)s;
}
// With manual time the library counts the durations handed to it, not its own clock, and MinTime
// repeats until they add up to at least two seconds.
BENCHMARK(BM_BuildDrawList)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Moves the camera rig back and forth along the ground, a tenth of a unit a frame.
struct MovingRig {
    // Must stay declared before home, which is initialized by reading the position through it.
    Transform& rig;
    glm::vec3 home;
    int frame = 0;
    explicit MovingRig(Scene& s) : rig(s.rig->GetTransform()), home(rig.Position()) {}
    // The scene is shared, so without this the later benchmarks would look from wherever the last
    // frame left the camera.
    ~MovingRig() { rig.SetPosition(home); }
    void Next() {
        // A back-and-forth path of 200 frames: frame 50 is 5 units out, frame 100 is 10, frame 150
        // is 5 again and frame 200 is home. The offset is added to home each time, so rounding
        // does not build up.
        const float step = float(frame++ % 200);
        rig.SetPosition(home + glm::vec3((step < 100 ? step : 200 - step) * 0.1f, 0, 0));
    }
};

void BM_BuildDrawListMovingCamera(benchmark::State& state) {
    Scene& s = TheScene();
    Draw::DrawList list;
    Draw::FrameStats stats;
    MovingRig moving(s);
    TimeFrames(state, [&] {
        // Moving comes before building, so every list is built for a position the previous frame
        // did not have.
        moving.Next();
        stats = Draw::BuildFrame(list);
    });
    state.counters["drawn"] = stats.scene.drawn;
    state.counters["triangles"] = stats.scene.triangles;
}
BENCHMARK(BM_BuildDrawListMovingCamera)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Rasterise(benchmark::State& state) {
    Scene& s = TheScene();
    Draw::DrawList list;
    // Built once, outside the measured frames, so the same list is rasterised over and over and
    // building costs nothing here.
    Draw::BuildFrame(list);
    SDL_Renderer* renderer = SDL_GetRenderer(s.window->Handle());
    Draw::SdlBackend backend(renderer, nullptr);
    TimeFrames(state, [&] {
        backend.Render(list);
        // SDL may queue drawing commands. The flush makes it carry them out within the frame being
        // measured, not at some later call.
        SDL_RenderFlush(renderer);
    });
}
BENCHMARK(BM_Rasterise)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WholeFrame(benchmark::State& state) {
    Scene& s = TheScene();
    TimeFrames(state, [&] { s.window->DrawFrame(); });
}
BENCHMARK(BM_WholeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The moving counterpart of BM_WholeFrame; the rig goes back home when the function ends.
void BM_WholeFrameMovingCamera(benchmark::State& state) {
    Scene& s = TheScene();
    MovingRig moving(s);
    TimeFrames(state, [&] {
        moving.Next();
        s.window->DrawFrame();
    });
}
BENCHMARK(BM_WholeFrameMovingCamera)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A picture made in memory: a gradient with a darker frame `frame` pixels wide.
Image::TexturePtr Picture(int w, int h, int frame, glm::u8vec3 tint) {
    auto t = std::make_shared<Image::Texture>();
    t->width = w;
    t->height = h;
    // Four bytes a pixel, red, green, blue and alpha, row after row with no padding.
    t->pixels.resize(size_t(w * h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < frame || y < frame || x >= w - frame || y >= h - frame;
            uint8_t* p = &t->pixels[size_t((y * w + x) * 4)];
            // Inside the frame the shade climbs from 0.7 at the left to just under 1 at the right.
            // In a picture 64 wide, x = 32 gives 0.85, so a tint of 240 comes out near 204.
            const float shade = edge ? 0.4f : 0.7f + 0.3f * float(x) / float(w);
            p[0] = uint8_t(tint.r * shade);
            p[1] = uint8_t(tint.g * shade);
            p[2] = uint8_t(tint.b * shade);
            // Every seventh diagonal is slightly see-through, so the picture is not fully opaque
            // and drawing it takes blending.
            p[3] = uint8_t((x + y) % 7 == 0 ? 200 : 255);
        }
    return t;
}

// A menu screen on its own canvas: a 20 × 10 grid of cells, each an image (simple icons,
// sliced panels, tiled strips, radial and horizontal fills in turn), and a label on every
// fourth cell.
GameObject* MenuScreen() {
    // The pictures are registered first because the images below refer to them by name.
    auto& registry = Image::TextureRegistry::Instance();
    registry.Register("bench/icon", Picture(64, 64, 2, {240, 200, 60}));
    Image::Sprite panel;
    panel.texture = Picture(48, 48, 12, {80, 140, 230});
    // The same 12 pixels as the dark frame, so slicing keeps the frame's width and stretches the
    // 24 x 24 middle.
    panel.border = {12, 12, 12, 12};
    registry.Register("bench/panel", panel);
    registry.Register("bench/tile", Picture(16, 16, 1, {120, 220, 120}));
    GameObject* screen = GameObject::Create("menu");
    auto* canvas = screen->AddComponent<UI::Canvas>();
    canvas->SetSortingOrder(10);
    int texts = 0;
    for (int i = 0; i < 200; ++i) {
        // Cells of 64 x 72 fill 1280 x 720 exactly: centres run from 32 to 1248 across and from 36
        // to 684 up.
        const glm::vec2 at(32.0f + float(i % 20) * 64.0f, 36.0f + float(i / 20) * 72.0f);
        UI::Image* image = nullptr;
        switch (i % 4) {
            case 0:
                image = Img(screen, at, {56, 56}, {1, 1, 1, 1});
                image->SetSprite("bench/icon");
                image->SetPreserveAspect(true);
                break;
            case 1:
                image = Img(screen, at, {60, 66}, {1, 1, 1, 0.9f});
                image->SetSprite("bench/panel");
                image->SetType(UI::ImageType::Sliced);
                break;
            case 2:
                image = Img(screen, at, {60, 30}, {1, 1, 1, 1});
                image->SetSprite("bench/tile");
                image->SetType(UI::ImageType::Tiled);
                break;
            default:
                image = Img(screen, at, {52, 52}, {1, 0.9f, 0.8f, 1});
                image->SetSprite("bench/icon");
                image->SetType(UI::ImageType::Filled);
                // This branch gets i = 3, 7, 11 and so on, where i % 8 is 3 or 7, so the two fill
                // methods take turns.
                image->SetFillMethod(i % 8 == 3 ? UI::FillMethod::Radial360 : UI::FillMethod::Horizontal);
                // Five amounts from 0.2 to 0.8 in steps of 0.15; i = 3 gives 0.65 and i = 7 gives
                // 0.5.
                image->SetFillAmount(0.2f + 0.6f * float(i % 5) / 4.0f);
                break;
        }
        // The sliced panels carry the labels. 200 cells hold exactly 50 of them, so the limit
        // starts to matter only if the grid grows.
        if (i % 4 == 1 && texts < 50) {
            auto* label = Box(screen, at + glm::vec2(0, -20), {60, 20})->GetGameObject().AddComponent<UI::Text>();
            label->SetText("Item " + std::to_string(i));
            label->SetFontSize(14);
            label->SetAlignment(UI::TextAnchor::MiddleCenter);
            ++texts;
        }
    }
    return screen;
}

void BM_UiScreen(benchmark::State& state) {
    Scene& s = TheScene();
    for (GameObject* c : s.canvases) c->SetActive(false);
    // Static because the library may call this function several times while it settles on an
    // iteration count. The screen is built once and switched on again by the next line.
    static GameObject* screen = MenuScreen();
    screen->SetActive(true);
    SDL_Renderer* renderer = SDL_GetRenderer(s.window->Handle());
    // Declared before the backend that is given its address, so it is destroyed after it.
    Draw::FontLibrary fonts;
    Draw::SdlBackend backend(renderer, &fonts);
    Draw::DrawList list;
    std::vector<double> build, draw;
    int graphics = 0;
    TimeFrames(state, [&] {
        const auto t0 = std::chrono::steady_clock::now();
        // BuildFrame is not used here, so the list is emptied and given the screen size by hand
        // before the canvases are drawn into it.
        list.Reset(Screen::Width(), Screen::Height());
        graphics = Draw::DrawCanvases(list);
        const auto t1 = std::chrono::steady_clock::now();
        backend.Render(list);
        // Flushed before t2 is read, so the queued drawing counts as draw time.
        SDL_RenderFlush(renderer);
        const auto t2 = std::chrono::steady_clock::now();
        build.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    });
    state.counters["graphics"] = graphics;
    state.counters["build_ms"] = Ruvo::Bench::Summarize(build).Mean;
    state.counters["draw_ms"] = Ruvo::Bench::Summarize(draw).Mean;
    // Hands the shared scene back as it was: menu hidden, match canvases visible.
    screen->SetActive(false);
    for (GameObject* c : s.canvases) c->SetActive(true);
}
BENCHMARK(BM_UiScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
