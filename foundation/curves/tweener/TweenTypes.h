#pragma once
// The enumerations of the tweener components.
namespace Korvel::TWeener {

enum class LoopType {
    None = 0,           // run once
    Loop = 1,           // repeat from 0
    ReturnAndLoop = 2,  // to 1 and back to 0, repeatedly
    ReturnOnce = 3,     // to 1 and back to 0 once
};

enum class EasingType {
    None = 0,
    Linear = 1,
    QuadIn = 2,
    QuadOut = 3,
    QuadInOut = 4,
    CircInOut = 5,
    CircIn = 6,
    CircOut = 7,
    BounceIn = 8,
    BounceOut = 9,
    ElasticIn = 10,
    QubicIn = 11,
    QubicOut = 12,
    QubicInOut = 13,
    SineIn = 14,
    SineOut = 15,
    SineInOut = 16,
    QuintOut = 17,
    ExpoOut = 18,
};

// Which transform property a tweener writes.
enum class Target {
    Position = 0,  // world position
    EulerAngles = 1,
    LocalEulerAngles = 2,
    LocalPosition = 3,
    LocalScale = 4,
};

}  // namespace Korvel::TWeener
