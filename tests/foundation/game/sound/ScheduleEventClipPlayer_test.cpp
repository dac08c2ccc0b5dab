/*
 * A score screen player is given clips for two states and moved from one to the other. Its own
 * sources are created on the first step, one check being that the last state's source stops on the
 * change. The new state's clip plays through the sound manager's interface player, so a manager
 * has to exist first.
 */
#include "foundation/game/sound/ScheduleEventClipPlayer.h"

#include <gtest/gtest.h>

#include "foundation/game/sound/ScoreScreenScheduleEventClipPlayer.h"
#include "tests/foundation/game/sound/SoundFixture.h"

using namespace Engine;
using namespace Ruvo::Sounds;
using SoundTesting::SoundManagerTest;

namespace {

using ClipPlayerTest = SoundManagerTest;

TEST_F(ClipPlayerTest, AStateChangeStopsTheLastStatesOwnSourcesBeforeTheNewClipsStart) {
    SoundManager* manager = MakeManager();
    auto* player = GameObject::Create("Score Screen")->AddComponent<ScoreScreenScheduleEventClipPlayer>();
    // The values are the clip, its delay in seconds, its pitch and an empty source handle. The
    // clips go in before the first step, which fills that handle.
    player->CoinPanel().push_back({Audio::AudioClip::Create("coins", 5), 0.0f, 1.2f, {}});
    player->RankClips().push_back({Audio::AudioClip::Create("rank", 5), 0.5f, 1.0f, {}});
    rt.Step();
    ASSERT_NE(player->AudioSourceContainer(), nullptr);
    EXPECT_EQ(player->AudioSourceContainer()->Name(), "Audio Source Container");
    Audio::AudioSource* coins = player->CoinPanel()[0].AudioSource.Get();
    ASSERT_NE(coins, nullptr);
    EXPECT_FLOAT_EQ(coins->Pitch(), 1.2f);
    EXPECT_FALSE(coins->IsPlaying());
    coins->Play();  // the last state starts as CoinPanel

    player->PlayClipDatas(ScoreScreenAnimationState::Rank);
    EXPECT_FALSE(coins->IsPlaying());
    EXPECT_EQ(player->LastState(), ScoreScreenAnimationState::Rank);
    auto* firstUiSource = manager->uiSfxAudioPlayer->SourceManagers()[0];
    EXPECT_FALSE(firstUiSource->IsPlaying());  // after its 0.5 s delay
    // Half a second of game time is exactly the rank clip's delay.
    rt.Step(0.5);
    ASSERT_TRUE(firstUiSource->IsPlaying());
    EXPECT_EQ(firstUiSource->Source()->Clip()->Name(), "rank");

    // A state outside the enumeration selects the first array.
    EXPECT_EQ(&player->GetAudioClipDataFromState(static_cast<ScoreScreenAnimationState>(42)), &player->RankClips());
}

}  // namespace
