#pragma once
// Easing functions: each maps a linear progress 0..1 to an eased progress that is exactly 0
// at 0 and exactly 1 at 1 (back and elastic overshoot in between).
#include <cstdint>
#include <limits>
#include <string_view>

namespace Engine {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

class Easing {
public:
    // Stands for "the ease's own default" in the parameters below.
    static constexpr float Default = std::numeric_limits<float>::quiet_NaN();
    static constexpr float BackOvershoot = 1.70158f;

    // `overshootOrAmplitude`: back's overshoot (default 1.70158), or elastic's amplitude
    // (default 1; values below 1 count as 1). `period`: elastic's period as a fraction of the
    // tween (default 0.3, or 0.45 for in-out). `t` is clamped to 0..1.
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude = Default, float period = Default);
    static std::string_view Name(Ease ease);
};

}  // namespace Engine
