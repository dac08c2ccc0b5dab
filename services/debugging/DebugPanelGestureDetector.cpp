/*
 * Turns mouse drags into swipes and matches them against a configured sequence. Update notes where
 * and when the button went down, and on release measures the travel as a share of the screen, lets
 * AxisOf pick an axis and passes the direction to OnSwipe. OnSwipe tells the listeners, then
 * advances the sequence, and its last step activates the target object.
 */
#include "services/debugging/DebugPanelGestureDetector.h"

#include <cmath>

#include "backend/utils/ListenerUtils.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace Ruvo::Infrastructure::Debugging {

using Harlo::Quindle::Utils::ListenerUtils;

namespace {
[[maybe_unused]] const bool g_resetRegisteredDebugPanelGestureDetector = [] {
    Engine::Runtime::AddResetHandler("Debug gesture detector", [] { DebugPanelGestureDetector::ResetForNewRuntime(); });
    return true;
}();
}  // namespace

// The first detector sets the flag and stays; a later one destroys its object without setting
// _live, which Update tests before it handles input.
void DebugPanelGestureDetector::Awake() {
    if (_isInitialized) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    _isInitialized = true;
    _live = true;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

// The main axis must reach its minimum while the other stays within the limit, so short and
// diagonal drags give None. X is tested first.
DominantAxis DebugPanelGestureDetector::AxisOf(glm::vec2 travel, float minX, float minY) {
    if (std::abs(travel.x) >= minX && std::abs(travel.y) <= CrossAxisLimit) return DominantAxis::X;
    if (std::abs(travel.y) >= minY && std::abs(travel.x) <= CrossAxisLimit) return DominantAxis::Y;
    return DominantAxis::None;
}

void DebugPanelGestureDetector::Update() {
    if (!_live) return;
    const double now = Engine::Time::RealtimeSinceStartup();
    if (Engine::Input::GetMouseButtonDown(0)) {
        _lastMouseDownPosition = Engine::Input::MousePosition();
        _lastMouseDownTime = now;
    }
    if (!Engine::Input::GetMouseButtonUp(0)) return;
    // At least 1, so a screen without a size cannot cause a division by zero. A drag of 300 pixels
    // on a width of 1200 gives 0.25.
    const float w = float(std::max(1, Engine::Screen::Width()));
    const float h = float(std::max(1, Engine::Screen::Height()));
    const glm::vec2 travel = (Engine::Input::MousePosition() - _lastMouseDownPosition) / glm::vec2(w, h);
    // A press held this long or longer is not a swipe.
    if (now - _lastMouseDownTime >= _maxGestureTime) return;
    const DominantAxis axis = AxisOf(travel, _minScreenRatioForGestureX, _minScreenRatioForGestureY);
    if (axis == DominantAxis::None) return;
    const SwipeDirection direction = axis == DominantAxis::X ? (travel.x > 0 ? SwipeDirection::Right : SwipeDirection::Left)
                                                             : (travel.y > 0 ? SwipeDirection::Up : SwipeDirection::Down);
    OnSwipe(direction, now);
}

void DebugPanelGestureDetector::OnSwipe(SwipeDirection direction, double now) {
    // Listeners hear each swipe before the sequence is looked at, so paging the log works even
    // with no sequence set.
    ListenerUtils::ExecuteListener<IDebugGestureDetector>([&](IDebugGestureDetector& l) { l.DebugSwipe(direction); });
    if (_swipeSequence.empty()) return;
    // After too long a pause the sequence starts over, and this swipe is tested as its first step.
    if (now - _lastGestureTime > _maxTimeBetweenGestures) _currentSequenceIndex = 0;
    // A wrong swipe resets the progress and is itself used up: with the sequence Up, Down, the
    // swipes Up, Up leave the index at 0.
    if (direction != _swipeSequence[size_t(_currentSequenceIndex)]) {
        _currentSequenceIndex = 0;
        _lastGestureTime = 0;
        return;
    }
    _lastGestureTime = now;
    // Goes on only after the last step: with three steps, when the index reaches 3. It is then
    // reset, so the sequence can be entered again.
    if (++_currentSequenceIndex < int(_swipeSequence.size())) return;
    Engine::Log::Warning("Debug gesture sequence complete!");
    _currentSequenceIndex = 0;
    if (_objectToActivate) _objectToActivate->SetActive(true);
    ListenerUtils::ExecuteListener<IDebugGestureDetector>([](IDebugGestureDetector& l) { l.DebugActivated(); });
}

}  // namespace Ruvo::Infrastructure::Debugging
