/*
 * Checks a number label that counts to a value, ticks while counting up and then fades out. The
 * tests run over a real sound manager from the sound fixture, and CountPlays steps the frames
 * itself while it watches the interface player's sources, so time and tick counting advance
 * together.
 */
#include "shell/ui/progress/NumericTextTweener.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "tests/foundation/game/sound/SoundFixture.h"

using namespace Engine;
using Ruvo::UI::NumericTextTweener;

namespace {

class NumericTextTweenerTest : public SoundTesting::SoundManagerTest {
protected:
    // Counts the starts of `clip` on the interface player's sources over `frames` frames.
    int CountPlays(SoundManager* manager, const Audio::AudioClipPtr& clip, int frames, double dt) {
        // Sized once from the sources present at the start; a source added later is not watched.
        std::vector<bool> was(manager->uiSfxAudioPlayer->SourceManagers().size(), false);
        int starts = 0;
        for (int f = 0; f < frames; ++f) {
            rt.Step(dt);
            const auto& sources = manager->uiSfxAudioPlayer->SourceManagers();
            for (size_t i = 0; i < sources.size() && i < was.size(); ++i) {
                auto* s = sources[i]->Source();
                const bool playing = s && s->IsPlaying() && s->Clip() == clip;
                // Counts the change from idle to playing, so a clip heard over several frames is
                // one start.
                if (playing && !was[i]) ++starts;
                was[i] = playing;
            }
        }
        return starts;
    }
    Testing::TestRuntime& Runtime() { return rt; }
};

TEST_F(NumericTextTweenerTest, CountsUpTicksAtMostEveryTenthOfASecondThenFades) {
    SoundManager* manager = MakeManager();
    rt.Step();
    auto* go = GameObject::Create("Amount");
    auto* tweener = go->AddComponent<NumericTextTweener>();
    auto* text = GameObject::Create("Text", go)->AddComponent<UI::Text>();
    tweener->_text = text;
    // At 0.02 s the clip is over well before the next tick can come 0.1 s later, so each tick
    // shows as a separate start.
    auto tick = Audio::AudioClip::Create("tick", 0.02f);

    tweener->StartAmountTween(0, 1, 1.0f, tick, "+{0}");
    EXPECT_EQ(CountPlays(manager, tick, 70, 1.0 / 60.0), 0);
    EXPECT_EQ(text->GetText(), "+1");

    tweener->StartAmountTween(0, 100, 1.0f, tick, "+{0}");
    EXPECT_FLOAT_EQ(text->Alpha(), 1.0f);
    const int plays = CountPlays(manager, tick, 62, 1.0 / 60.0);
    EXPECT_GE(plays, 5);
    // 62 frames last about 1.03 s; with 0.1 s between ticks, starts at 0, 0.1 and so on to 1.0
    // make 11 at most.
    EXPECT_LE(plays, 11);
    EXPECT_EQ(text->GetText(), "+100");
    rt.StepFrames(60, 1.0 / 60.0);
    // One second is half of a 2 s fade, and OutQuad has by then covered 1 - 0.5 x 0.5 = 0.75 of
    // the way, leaving 0.25.
    EXPECT_NEAR(text->Alpha(), 0.25f, 0.05f);  // half the fade, OutQuad
    rt.StepFrames(62, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(text->Alpha(), 0.0f);

    tweener->StartAmountTween(100, 0, 0.5f, tick, "{0}");
    EXPECT_EQ(CountPlays(manager, tick, 40, 1.0 / 60.0), 0);  // counting down is silent
    EXPECT_EQ(text->GetText(), "0");
}

}  // namespace
