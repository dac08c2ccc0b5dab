#pragma once
// A floating amount text that counts from one amount to another, ticking a sound as it
// climbs, then fades away.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace Ruvo::UI {

class NumericTextTweener : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> _text;

    // `format` holds "{0}" where the amount goes. With a clip, the clip plays as the amount
    // climbs by more than one, at most every 0.1 s; a count-down plays no sound.
    void StartAmountTween(int fromAmount, int toAmount, float duration, Engine::Audio::AudioClipPtr clipToPlay,
                          const std::string& format);

    void OnDisable() override;
    void OnDestroy() override;

    static constexpr float SoundGapSeconds = 0.1f;
    static constexpr float FadeOutSeconds = 2.0f;

private:
    Engine::Tween _countUpTween;
};

// `format` with every "{0}" replaced by `value`.
std::string FormatWithValue(const std::string& format, const std::string& value);

}  // namespace Ruvo::UI
