// Input through the window: pushed SDL events read by the input system on the next frame.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/window/WindowTest.h"

namespace Engine::Tests {
namespace {

class WindowInputTest : public WindowTest {
protected:
    void SetUp() override { Open(); }
    // Looks a touch up by its finger id, because its index can shift as other fingers come and go.
    // Null means that no touch with this id is reported in the current frame.
    static const Touch* Finger(int id) {
        for (const Touch& t : Input::Touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

TEST_F(WindowInputTest, PressIsButtonZeroFromTheLowerLeftAndAnEmulatedTouchAndOneClick) {
    const int H = Screen::Height();
    GameObject::Create("events")->AddComponent<UI::EventSystem>();
    GameObject* canvas = GameObject::Create("canvas");
    canvas->AddComponent<UI::Canvas>();
    canvas->AddComponent<UI::GraphicRaycaster>();
    GameObject* b = UI::CreateUIObject("button", canvas);
    auto* rect = b->GetComponent<UI::RectTransform>();
    rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rect->SetSizeDelta({40, 40});
    // SDL counts rows down from the top and the engine counts up from the bottom, so SDL row 50 is
    // H - 1 - 50 = H - 51. With a height of 240 that is 189, and the button is centred right under
    // the press.
    rect->SetAnchoredPosition({100, float(H - 51)});
    b->AddComponent<UI::Image>();
    int clicks = 0;
    b->AddComponent<UI::Button>()->OnClick().AddListener([&] { ++clicks; });

    PushButton(true, 100, 50);
    runtime.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, H - 51));
    ASSERT_EQ(Input::TouchCount(), 1);
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, glm::vec2(100, H - 51));
    EXPECT_TRUE(t.emulated);
    EXPECT_EQ(t.fingerId, DesktopInputSource::EmulatedFingerId);

    // A frame without new events keeps the held touch alive and turns Began into Stationary.
    runtime.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // The button spans x 80..120, so a drag of 4 pixels moves the touch but stays on the button,
    // and the release still counts as a click.
    PushMotion(104, 50);
    runtime.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(104, H - 51));

    PushButton(false, 104, 50);
    runtime.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Ended is reported for one frame; the touch is gone in the next.
    runtime.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(clicks, 1);
}

// Press and release both arrive before a single frame. The press is reported in the first frame
// and the release in the second, so a game that polls once per frame misses neither. SDL's right
// button reads as button 1.
TEST_F(WindowInputTest, ClickBetweenTwoFramesIsStillSeen) {
    PushButton(true, 10, 10, SDL_BUTTON_RIGHT);
    PushButton(false, 10, 10, SDL_BUTTON_RIGHT);
    runtime.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    runtime.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(WindowInputTest, MouseEventsMadeFromTouchesAreDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = Id();
    // SDL marks the mouse events it makes up from touches with this id. The finger arrives as an
    // event of its own, so accepting these too would count one touch twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 5;
    e.button.y = 5;
    Push(e);
    runtime.Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(WindowInputTest, FingersTakeTheSmallestFreeIds) {
    PushFinger(SDL_FINGERDOWN, 501, 0.25f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 502, 0.75f, 0.5f);
    runtime.Step();
    ASSERT_NE(Finger(1), nullptr);
    ASSERT_NE(Finger(2), nullptr);
    EXPECT_FALSE(Finger(1)->emulated);
    // SDL gives finger positions as fractions of the window: 0.25 × 320 = 80.
    EXPECT_EQ(Finger(1)->position.x, 80.0f);
    EXPECT_EQ(Finger(2)->phase, TouchPhase::Began);
    PushFinger(SDL_FINGERUP, 501, 0.25f, 0.5f);
    runtime.Step();
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Ended);
    // SDL's id 503 is new, but 501 has been lifted, so the newcomer takes id 1 and not 3. The
    // frame between lets the old touch be seen as Ended before its id is used again.
    PushFinger(SDL_FINGERDOWN, 503, 0.5f, 0.5f);
    runtime.Step();
    ASSERT_NE(Finger(1), nullptr);
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Began);
    // 0.5 × 320 = 160 shows that id 1 now follows the new finger; finger 2 has kept its id all
    // along.
    EXPECT_EQ(Finger(1)->position.x, 160.0f);
    EXPECT_EQ(Finger(2)->phase, TouchPhase::Stationary);
}

TEST_F(WindowInputTest, VirtualFingersAreSetLiftedAndCancelledByTheGame) {
    // The touch ids of virtual fingers follow on from each other, so id + 1 below is virtual
    // finger 1.
    const int id = DesktopInputSource::VirtualFingerId(0);
    window->Input().SetVirtualFinger(0, {30, 40});
    window->Input().SetVirtualFinger(1, {60, 40});
    runtime.Step();
    ASSERT_NE(Finger(id), nullptr);
    EXPECT_TRUE(Finger(id)->emulated);
    window->Input().SetVirtualFinger(0, {35, 40});
    // Cancelling and lifting both end a finger, but with different phases: Canceled here, Ended
    // for the lift below.
    window->Input().CancelVirtualFinger(1);
    runtime.Step();
    EXPECT_EQ(Finger(id)->phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(id + 1)->phase, TouchPhase::Canceled);
    window->Input().LiftVirtualFinger(0);
    runtime.Step();
    EXPECT_EQ(Finger(id)->phase, TouchPhase::Ended);
    EXPECT_THROW(window->Input().SetVirtualFinger(-1, {0, 0}), std::out_of_range);
    // The game finds them through the input system, without knowing the window.
    ASSERT_EQ(IVirtualFingers::Current(), &window->Input());
    IVirtualFingers::Current()->SetVirtualFinger(2, {50, 50});
    runtime.Step();
    ASSERT_NE(Finger(IVirtualFingers::Current()->VirtualFingerTouchId(2)), nullptr);
}

// Keeps every callback in order, so comparing whole lists catches a repeated or missing call as
// well as a wrong value.
struct FocusWatcher : Component {
    std::vector<bool> focus, pause;
    void OnApplicationFocus(bool f) override { focus.push_back(f); }
    void OnApplicationPause(bool p) override { pause.push_back(p); }
};

TEST_F(WindowInputTest, FocusLossReleasesKeysAndButtonsAndCancelsFingers) {
    auto* watcher = GameObject::Create("watcher")->AddComponent<FocusWatcher>();
    PushKey(true, SDLK_a);
    PushButton(true, 20, 20);
    PushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    runtime.Step();
    ASSERT_TRUE(Input::GetKey(KeyCode::A));
    // Two touches: the one emulated from the held mouse button and the real finger.
    ASSERT_EQ(Input::TouchCount(), 2);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    runtime.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Cancelled touches are still listed for this frame, so the game can see the phase before they
    // disappear.
    ASSERT_EQ(Input::TouchCount(), 2);
    for (const Touch& t : Input::Touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled) << t.fingerId;
    EXPECT_FALSE(Application::IsFocused());
    EXPECT_EQ(watcher->focus, std::vector<bool>{false});
    // The lift of the cancelled finger, when it comes, is ignored.
    PushFinger(SDL_FINGERUP, 9, 0.5f, 0.5f);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_EQ(watcher->focus, (std::vector<bool>{false, true}));

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    runtime.Step();
    EXPECT_TRUE(Application::IsPaused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    runtime.Step();
    EXPECT_FALSE(Application::IsPaused());
    // The list holds just the minimise and the restore, so losing and regaining focus earlier did
    // not pause the application.
    EXPECT_EQ(watcher->pause, (std::vector<bool>{true, false}));
}

TEST_F(WindowInputTest, KeysReadAsKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    for (const Case& c : {Case{SDLK_a, KeyCode::A}, Case{SDLK_z, KeyCode::Z}, Case{SDLK_1, KeyCode::Alpha1},
                          Case{SDLK_SPACE, KeyCode::Space}, Case{SDLK_RETURN, KeyCode::Return},
                          Case{SDLK_ESCAPE, KeyCode::Escape}, Case{SDLK_LEFT, KeyCode::LeftArrow},
                          Case{SDLK_F5, KeyCode::F5}, Case{SDLK_LSHIFT, KeyCode::LeftShift}}) {
        PushKey(true, c.sdl);
        runtime.Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << int(c.key);
        // Each key is let go and seen as released before the next is pressed, so that no key is
        // still held when the following one is checked.
        PushKey(false, c.sdl);
        runtime.Step();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << int(c.key);
    }
}

TEST_F(WindowInputTest, TypedTextGoesToTheFocusedField) {
    GameObject* o = UI::CreateUIObject("field", nullptr);
    auto* field = o->AddComponent<UI::InputField>();
    auto* other = UI::CreateUIObject("other", nullptr)->AddComponent<UI::InputField>();
    std::vector<std::string> ended;
    field->OnEndEdit().AddListener([&](const std::string& t) { ended.push_back(t); });
    // There is no canvas or event system in this test; the field is given the focus directly.
    field->ActivateInputField();
    // All of this reaches one frame, and the order must hold: "a", then "ab", then the backspace
    // leaves "a". Handling the key before the text would leave "ab".
    PushText("a");
    PushText("b");
    PushKey(true, SDLK_BACKSPACE);
    PushKey(false, SDLK_BACKSPACE);
    runtime.Step();
    EXPECT_EQ(field->GetText(), "a");
    EXPECT_EQ(other->GetText(), "");
    // Return ends the edit: the listener hears the final text once and the field loses the focus.
    PushKey(true, SDLK_RETURN);
    runtime.Step();
    EXPECT_EQ(ended, std::vector<std::string>{"a"});
    EXPECT_FALSE(field->IsFocused());
    // With no field focused, typed text has nowhere to go and is dropped.
    PushText("c");
    runtime.Step();
    EXPECT_EQ(field->GetText(), "a");
}

}  // namespace
}  // namespace Engine::Tests
