#pragma once
// Easing functions: each maps a progress t, normally from 0 to 1, to an eased value. Half-split
// functions ("InOut") run their in-half on u = 2t below 1 and their out-half above. Arithmetic
// is single precision; powers of two, sines, cosines and arc sines are taken in double
// precision and rounded back.
namespace Korvel::TWeener {

class Easing {
public:
    static constexpr float HALF_PI = 1.5707964f;
    static constexpr float TWO_PI = 6.2831855f;

    static float linear(float t);
    static float quadIn(float t);
    static float quadOut(float t);
    static float quadInOut(float t);
    static float cubicIn(float t);
    static float cubicOut(float t);
    static float cubicInOut(float t);
    static float quartIn(float t);
    static float quartOut(float t);
    static float quartInOut(float t);
    static float quintIn(float t);
    static float quintOut(float t);
    static float quintInOut(float t);
    static float sineIn(float t);
    static float sineOut(float t);
    static float sineInOut(float t);
    static float expoIn(float t);
    static float expoOut(float t);
    static float expoInOut(float t);
    static float circIn(float t);
    static float circOut(float t);
    static float circInOut(float t);
    // `a` is the amplitude (below 1 means 1) and `p` the period.
    static float elasticIn(float t, float a, float p);
    static float elasticIn(float t);
    static float elasticOut(float t, float a, float p);
    static float elasticOut(float t);
    // `s` is the overshoot.
    static float backIn(float t, float s);
    static float backIn(float t);
    static float backOut(float t, float s);
    static float backOut(float t);
    static float backInOut(float t);
    static float bounceIn(float t);
    static float bounceOut(float t);
};

}  // namespace Korvel::TWeener
