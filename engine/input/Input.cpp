/*
 * Turns polled snapshots of held state into per-frame touches, presses and releases. Input's
 * static queries and the InputSystem that fills them share one State, and each Update polls the
 * source, matches contacts to last frame's touches, shifts the current buttons and keys into the
 * previous set, and feeds the UI last. Calling Update twice in a frame would therefore lose the
 * first call's presses and releases.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/PointerBridge.h"

namespace Engine {
namespace {

struct State {
    std::vector<Touch> touches;
    glm::vec2 mousePosition{0.0f};
    std::array<bool, 3> mouseHeld{false, false, false};
    std::array<bool, 3> mousePrevHeld{false, false, false};
    std::set<KeyCode> keys;
    std::set<KeyCode> prevKeys;
    // The last lifted touch, for tap counts.
    bool hasLastTap = false;
    double lastTapTime = 0.0;
    glm::vec2 lastTapPosition{0.0f};
    int lastTapCount = 0;
};

State& InputStatics() {
    static State s;
    return s;
}

InputSystem* g_current = nullptr;

int TapCountFor(const glm::vec2& position, double now) {
    auto& s = InputStatics();
    // Time runs from the last lift to this new touch, and both limits are inclusive. After a
    // single tap lifted at 10.0 s, a touch at 10.4 s and 30 pixels away gets count 2; at 10.6 s it
    // gets 1.
    if (s.hasLastTap && now - s.lastTapTime <= Input::MultiTapSeconds &&
        glm::length(position - s.lastTapPosition) <= Input::MultiTapPixels)
        return s.lastTapCount + 1;
    return 1;
}

void RememberTap(const Touch& t, double now) {
    auto& s = InputStatics();
    s.hasLastTap = true;
    s.lastTapTime = now;
    s.lastTapPosition = t.position;
    s.lastTapCount = t.tapCount;
}

// Builds the new list aside from last frame's touches and this poll's contacts, then replaces the
// old list whole. When two contacts share a finger id, the first one counts.
void UpdateTouches(const std::vector<InputContact>& contacts) {
    auto& s = InputStatics();
    const double now = Time::UnscaledTime();
    std::vector<Touch> next;
    std::vector<int> seen;
    auto contactFor = [&](int id) -> const InputContact* {
        for (auto& c : contacts)
            if (c.fingerId == id) return &c;
        return nullptr;
    };
    // Fingers already down keep their place in the list.
    for (const Touch& prev : s.touches) {
        // A finished touch has had its one frame. It is dropped before its id reaches `seen`, so a
        // contact with the same id in this poll starts a new touch.
        if (prev.phase == TouchPhase::Ended || prev.phase == TouchPhase::Canceled) continue;
        Touch t = prev;
        const InputContact* c = contactFor(prev.fingerId);
        seen.push_back(prev.fingerId);
        if (!c) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = glm::vec2(0.0f);
        } else {
            t.deltaPosition = c->position - prev.position;
            t.position = c->position;
            if (c->state == InputContact::State::Cancelled) t.phase = TouchPhase::Canceled;
            else if (c->state == InputContact::State::Up) t.phase = TouchPhase::Ended;
            else t.phase = t.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // A cancelled touch is no tap. Remembering the lift before the new fingers are handled
        // lets a touch that begins in this same poll continue the tap count.
        if (t.phase == TouchPhase::Ended) RememberTap(t, now);
        next.push_back(t);
    }
    // New fingers, in the source's order. A finger that is new and lifted in the same poll
    // begins now and ends next frame; one cancelled before it was ever seen is dropped.
    for (const InputContact& c : contacts) {
        if (std::find(seen.begin(), seen.end(), c.fingerId) != seen.end()) continue;
        seen.push_back(c.fingerId);
        if (c.state == InputContact::State::Cancelled) continue;
        Touch t;
        t.fingerId = c.fingerId;
        t.phase = TouchPhase::Began;
        t.position = c.position;
        t.emulated = c.emulated;
        t.tapCount = TapCountFor(c.position, now);
        next.push_back(t);
    }
    s.touches = std::move(next);
}

}  // namespace

int Input::TouchCount() { return int(InputStatics().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = InputStatics().touches;
    if (index < 0 || index >= int(t.size()))
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " of " + std::to_string(t.size()));
    return t[size_t(index)];
}

// The reference stays valid, but the next Update replaces the elements, so copy a touch to keep it
// longer.
const std::vector<Touch>& Input::Touches() { return InputStatics().touches; }

glm::vec2 Input::MousePosition() { return InputStatics().mousePosition; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && InputStatics().mouseHeld[size_t(button)]; }

bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && InputStatics().mouseHeld[size_t(button)] && !InputStatics().mousePrevHeld[size_t(button)];
}

bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && !InputStatics().mouseHeld[size_t(button)] && InputStatics().mousePrevHeld[size_t(button)];
}

bool Input::GetKey(KeyCode key) { return InputStatics().keys.count(key) > 0; }
bool Input::GetKeyDown(KeyCode key) { return InputStatics().keys.count(key) > 0 && InputStatics().prevKeys.count(key) == 0; }
bool Input::GetKeyUp(KeyCode key) { return InputStatics().keys.count(key) == 0 && InputStatics().prevKeys.count(key) > 0; }

InputSystem::InputSystem(std::shared_ptr<IInputSource> source, bool feedUi)
    : _source(std::move(source)), _feedUi(feedUi) {
    if (!_source) throw std::invalid_argument("InputSystem: no input source");
    if (g_current) throw std::logic_error("Only one Engine::InputSystem may exist at a time");
    g_current = this;
    // Reached only after both checks, so a refused second system leaves the running one's state
    // alone.
    InputStatics() = State{};
    _hook = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "input", [this] { Update(); });
}

InputSystem::~InputSystem() {
    // The hook captures `this`, so it must go before the object does.
    FrameLoop::RemoveHook(_hook);
    InputStatics() = State{};
    g_current = nullptr;
}

InputSystem* InputSystem::Current() { return g_current; }

void InputSystem::Update() {
    const InputSnapshot snap = _source->Poll();
    auto& s = InputStatics();
    UpdateTouches(snap.contacts);
    // The old state must be saved before it is overwritten: a press is held now and not before, a
    // release the reverse.
    s.mousePrevHeld = s.mouseHeld;
    s.mouseHeld = snap.mouseButtons;
    const glm::vec2 previousMouse = s.mousePosition;
    s.mousePosition = snap.mousePosition;
    s.prevKeys = s.keys;
    s.keys = snap.keys;
    // Runs last because the bridge reads the new state back through Input; only the old mouse
    // position has to be passed along.
    if (_feedUi) PointerBridge::Feed(previousMouse);
}

}  // namespace Engine
