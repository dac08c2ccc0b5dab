/*
 * Runs a floating amount in two stages: a count-up tween rewrites the text and ticks the clip, and
 * its completion starts a second tween that fades the text out. The count is targeted at this
 * component and the fade at the text, so each has to be stopped separately. Starting again ends
 * both stages of the previous run first.
 */
#include "shell/ui/progress/NumericTextTweener.h"

#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "foundation/game/sound/SoundManager.h"

namespace Ruvo::UI {

std::string FormatWithValue(const std::string& format, const std::string& value) {
    std::string out;
    size_t from = 0;
    // The search resumes after the marker in the format, never inside the inserted value, so a
    // value that held "{0}" itself would not be expanded again.
    for (size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", from)) {
        out.append(format, from, at - from);
        out += value;
        from = at + 3;
    }
    out.append(format, from, std::string::npos);
    return out;
}

void NumericTextTweener::StartAmountTween(int fromAmount, int toAmount, float duration,
                                          Engine::Audio::AudioClipPtr clipToPlay, const std::string& format) {
    auto* text = _text.Get();
    // A fade left from the last run would go on lowering the alpha during the new count; the alpha
    // is then set back to 1 because that fade may have stopped part way.
    if (text) Engine::Tween::KillTweensOf(text);
    _countUpTween.Kill();
    if (text) text->SetAlpha(1.0f);

    struct SoundState {
        int lastAmount = 0;
        double nextSoundTime = 0.0;
    };
    // Shared and held by the callback, so the state outlives this call and carries over from one
    // step to the next.
    auto sound = std::make_shared<SoundState>();
    Engine::Handle<Engine::UI::Text> handle = _text;
    _countUpTween =
        Engine::Tween::Value<float>(0.0f, 1.0f, duration,
                                    [handle, fromAmount, toAmount, format, clipToPlay, sound](const float& p) {
                                        const int amount =
                                            static_cast<int>(std::trunc(fromAmount + (toAmount - fromAmount) * p));
                                        if (handle) handle->SetText(FormatWithValue(format, std::to_string(amount)));
                                        // Only a count-up ticks: the rule below would otherwise tick once when a count-down starts.
                                        if (!clipToPlay || toAmount <= fromAmount || amount - sound->lastAmount <= 1) return;
                                        // Moves on even if the time gap below mutes this step. In
                                        // a slow count from 0, amounts 1 and 3 return above, while
                                        // 2 and 4 get here.
                                        sound->lastAmount = amount;
                                        const double now = Engine::Time::GameTime();
                                        if (sound->nextSoundTime > now) return;
                                        sound->nextSoundTime = now + SoundGapSeconds;
                                        SoundManager::Instance()->PlayUISfx(clipToPlay);
                                    })
            .SetEase(Engine::Ease::OutCirc)
            .SetTarget(this)
            .OnComplete([handle] {
                if (!handle) return;
                Engine::Handle<Engine::UI::Text> text = handle;
                Engine::Tween::To<float>([text] { return text ? text->Alpha() : 0.0f; },
                                         [text](const float& a) {
                                             if (text) text->SetAlpha(a);
                                         },
                                         0.0f, FadeOutSeconds)
                    .SetTarget(text.Get());
            });
}

void NumericTextTweener::OnDisable() {
    if (auto* text = _text.Get()) Engine::Tween::KillTweensOf(text);
}

void NumericTextTweener::OnDestroy() {
    // The fade needs its own kill, as stopping the count tween doesn't reach it.
    if (auto* text = _text.Get()) Engine::Tween::KillTweensOf(text);
    _countUpTween.Kill();
}

}  // namespace Ruvo::UI
