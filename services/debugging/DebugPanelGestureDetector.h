#pragma once
// Opens the hidden debug panel after a sequence of screen swipes. A swipe is a press of the
// primary pointer released within `maxGestureTime` after travelling far enough along one axis
// while staying near the other; the sequence restarts when more than `maxTimeBetweenGestures`
// passes between two matching swipes. Each swipe is told to the IDebugGestureDetector listeners;
// a completed sequence activates the panel object and tells them DebugActivated. An empty
// sequence never opens the panel. One detector lives for the run (a later copy destroys itself).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace Ruvo::Infrastructure::Debugging {

enum class SwipeDirection { Up = 0, Down = 1, Left = 2, Right = 3 };
enum class DominantAxis { None = 0, X = 1, Y = 2 };

class IDebugGestureDetector {
public:
    virtual ~IDebugGestureDetector() = default;
    virtual void DebugActivated() = 0;
    virtual void DebugSwipe(SwipeDirection direction) = 0;
};

class DebugPanelGestureDetector : public Engine::Component {
public:
    static constexpr float CrossAxisLimit = 0.2f;

    std::vector<SwipeDirection> _swipeSequence;
    Engine::GameObject* _objectToActivate = nullptr;
    float _minScreenRatioForGestureX = 0.3f;
    float _minScreenRatioForGestureY = 0.5f;
    float _maxGestureTime = 1.2f;
    float _maxTimeBetweenGestures = 3.0f;

    void Awake() override;
    void Update() override;

    // The swipe a press-to-release travel (as fractions of the screen) makes, if any.
    static DominantAxis AxisOf(glm::vec2 travel, float minX, float minY);
    // Feeds one recognised swipe at real time `now` (what Update does for a real swipe).
    void OnSwipe(SwipeDirection direction, double now);
    int CurrentSequenceIndex() const { return _currentSequenceIndex; }
    // Lets the next detector of a new run become the live one (tests).
    static void ResetForNewRuntime() { _isInitialized = false; }

private:
    static inline bool _isInitialized = false;
    bool _live = false;
    glm::vec2 _lastMouseDownPosition{0.0f};
    double _lastMouseDownTime = 0;
    int _currentSequenceIndex = 0;
    double _lastGestureTime = 0;
};

}  // namespace Ruvo::Infrastructure::Debugging
