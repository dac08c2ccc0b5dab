#pragma once
// One statistic bar of the character information screen (hit points, speed, the damage of
// both shots, their blast radii, ranges and damage over time), drawn on a bracket bar; after a
// level-up it replays the rise with a "+N" count-up, a flash and a sound.
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "meta/account/RuvanLevelEconomy.h"
#include "shell/ui/progress/ProgressBarWithBrackets.h"

namespace Ruvo::Data {
class RuvanData;
}

namespace Ruvo::Account {

enum class ParameterType {
    Hp = 0, Speed = 1, NormalDamage = 2, SuperDamage = 3, NormalAOERadius = 4, SuperAOERadius = 5,
    NormalRange = 6, SuperRange = 7, NormalDOT = 8, SuperDOT = 9
};

// A character's statistics as the character screen figures them.
struct RuvanStats {
    int Hp = 0;
    int Speed = 0;
    int NormalDamage = 0;
    int SuperDamage = 0;
    float NormalAOERadius = 0;
    float SuperAOERadius = 0;
    float NormalRange = 0;
    float SuperRange = 0;
    float NormalDOT = 0;
    float SuperDOT = 0;

    // The field of a statistic, as a float.
    float Of(ParameterType type) const;
};

class RuvanInfoParameterController : public Engine::Component {
public:
    // ---- set in the scene ----
    Engine::Handle<Ruvo::UI::ProgressBarWithBrackets> _progressBarWithBrackets;
    ParameterType _parameterType = ParameterType::Hp;
    Engine::Audio::AudioClipPtr _increaseValueClip;
    Engine::Audio::AudioClipPtr _panelFlash;

    ParameterType GetParameterType() const { return _parameterType; }
    // The bar's statistic rose at the last level-up.
    bool IsChanged(const RuvanStats& lastRuvanStats) const { return lastRuvanStats.Of(_parameterType) > 0; }

    void SetParameter(const RuvanStats& current, const RuvanStats& last, const RuvanStats& globalMax,
                      const Ruvo::Data::RuvanData& ruvanData, const RuvanLevelEconomy& levelEconomy, bool isWithEffect);
    void DisplayParameter(float value, float maxValue);
    void AfterShowBar(float increaseByValue);
};

}  // namespace Ruvo::Account
