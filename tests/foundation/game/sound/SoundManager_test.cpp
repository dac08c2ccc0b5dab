/*
 * The sound manager is driven through its play calls, match and scene events, settings and advert
 * events. Tests change the fixture's match between calls, and the manager answers by the values it
 * finds then. Delays, fades and deferred destruction advance when the runtime is stepped, so the
 * checks on them follow a step. A play call returns a control, or null when the sound is refused
 * or delayed. Music is checked both by the last type chosen and by the clip on the current track,
 * because the two differ while music is off.
 */
#include "foundation/game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "contracts/ads/IronSourceManagerEvents.h"
#include "tests/foundation/game/sound/SoundFixture.h"

using namespace Engine;
using Ruvo::Settings::AccountSettings;
using Ruvo::Sounds::RuvoMusicType;
using SoundTesting::SoundManagerTest;
using Priority = SoundManager::PlayPriority;

// The sound manager does not read match results; an empty one stands in.
class ClientMatchResultsResponse {};

namespace {

TEST_F(SoundManagerTest, PositionalSoundsPlayUpToTheGroundDistanceLimit) {
    SoundManager* manager = MakeManager();
    struct Case {
        glm::vec3 camera;
        glm::vec3 position;
        bool locked;
        bool plays;
    };
    // The limit is 20 inclusive, measured on x and z from the camera: 12 and 16 give exactly 20,
    // while 25.01 - 5 gives 20.01.
    const Case cases[] = {
        {{0, 0, 0}, {20.0f, 0, 0}, false, true},
        {{0, 0, 0}, {20.01f, 0, 0}, false, false},
        {{0, 0, 0}, {12, 50, 16}, false, true},    // 20 on the ground plane; height does not count
        {{5, 9, 5}, {5, 0, 25.01f}, false, false},
        {{5, 9, 5}, {500, 0, -300}, true, true},  // a locked camera takes every sound
    };
    for (const Case& c : cases) {
        match->camera = c.camera;
        match->cameraLocked = c.locked;
        auto control = manager->PlayEnvironmentSfx(Clip(), c.position, Priority::Low);
        EXPECT_EQ(control != nullptr, c.plays) << c.position.x << "," << c.position.z;
        if (!control) continue;
        EXPECT_EQ(control->SpatialBlend(), 1.0f);
        // Stopping frees the source, so the next case can use the first one again and the position
        // check after the loop can look there.
        control->Stop();
    }
    auto* source = manager->environmentSfxAudioPlayer->SourceManagers()[0]->Source();
    // The last case passed (500, 0, -300) with the camera locked, yet the source stands at the
    // camera. This is how a far sound stays audible.
    EXPECT_EQ(source->GetGameObject().GetTransform().Position(), glm::vec3(5, 9, 5));
}

// Each condition is broken alone while the sound and the camera stay at the origin, so distance
// cannot be the cause of a null result. A match still loading is refused without a log line, which
// has to be checked before the missing arena writes one.
TEST_F(SoundManagerTest, PositionalSoundsNeedAReadyMatchWithAnArena) {
    SoundManager* manager = MakeManager();
    ScopedLogCapture log;
    match->assetsLoaded = false;
    EXPECT_EQ(manager->PlayEnvironmentSfx(Clip(), {}, Priority::High), nullptr);
    EXPECT_EQ(log.Sink().Lines().size(), 0u);
    match->assetsLoaded = true;
    match->hasArena = false;
    EXPECT_EQ(manager->PlayEnvironmentSfx(Clip(), {}, Priority::High), nullptr);
    EXPECT_TRUE(log.Contains("Arena was null during environment sfx play"));
    match->hasArena = true;
    EXPECT_EQ(manager->PlayEnvironmentSfx(nullptr, {}, Priority::High), nullptr);
    SoundManager::SetMatchContext(nullptr);
    EXPECT_EQ(manager->PlayEnvironmentSfx(Clip(), {}, Priority::High), nullptr);
}

TEST_F(SoundManagerTest, OnlyHighPrioritySoundsOverflowIntoTheirOwnPool) {
    // One environment source is enough to fill the pool: the first sound holds it for its ten
    // seconds, the second low one is refused, and the high one moves to the other player.
    SoundManager* manager = MakeManager(1);
    ScopedLogCapture quiet;
    ASSERT_NE(manager->PlayEnvironmentSfx(Clip(), {}, Priority::Low), nullptr);
    EXPECT_EQ(manager->PlayEnvironmentSfx(Clip(), {}, Priority::Low), nullptr);
    EXPECT_NE(manager->PlayEnvironmentSfx(Clip(), {}, Priority::High), nullptr);
    EXPECT_TRUE(manager->highPriorityEnvironmentSfxAudioPlayer->SourceManagers()[0]->IsPlaying());
}

TEST_F(SoundManagerTest, SoundEffectsOffSilencesThroughOwnVolumeOrMasterVolume) {
    SoundManager* manager = MakeManager();
    rt.Step();
    AccountSettings::SoundEffects().SetValue(false);
    rt.Step();
    // The two kinds are silenced differently. A positional sound gets its own volume of 0 when it
    // starts, while an interface sound is muted by its player's master volume.
    auto positional = manager->PlayEnvironmentSfx(Clip(), {}, Priority::Low);
    auto ui = manager->PlayUISfx(Clip());
    ASSERT_NE(positional, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(positional->Volume(), 0.0f);
    EXPECT_EQ(manager->uiSfxAudioPlayer->SourceManagers()[0]->Source()->Volume(), 0.0f);

    AccountSettings::SoundEffects().SetValue(true);
    rt.StepFrames(2);
    // Switching effects back on raises the master volume, so the running interface sound is heard
    // again. The positional sound keeps the 0 it was started with and stays silent until it ends.
    EXPECT_EQ(manager->environmentSfxAudioPlayer->SourceManagers()[0]->Source()->Volume(), 0.0f);
    EXPECT_EQ(manager->uiSfxAudioPlayer->SourceManagers()[0]->Source()->Volume(), 1.0f);
}

TEST_F(SoundManagerTest, ADelayedInterfaceSoundWaitsGameTime) {
    SoundManager* manager = MakeManager();
    rt.Step();
    // Null here means that nothing has started yet, not that the sound was refused, so a caller
    // gets no control over a delayed sound.
    EXPECT_EQ(manager->PlayUISfx(Clip(), false, 1.0f), nullptr);
    auto* firstSource = manager->uiSfxAudioPlayer->SourceManagers()[0];
    Time::SetTimeScale(0.0f);
    // Five frames of half a second pass with the time scale at 0. They would cover the one-second
    // delay more than twice if it ran on real time.
    rt.StepFrames(5, 0.5);
    EXPECT_FALSE(firstSource->IsPlaying());
    Time::SetTimeScale(1.0f);
    rt.Step(0.5);
    EXPECT_FALSE(firstSource->IsPlaying());
    rt.Step(0.5);
    EXPECT_TRUE(firstSource->IsPlaying());
}

TEST_F(SoundManagerTest, MatchMusicStartsRegularOrIntenseAndNeverGoesBack) {
    struct Case {
        const char* name;
        std::string matchType;
        bool respawn;
        int aliveOnEnter;
        RuvoMusicType onEnter;
        std::vector<int> aliveAfterDeaths;
        RuvoMusicType atEnd;
    };
    // Two or fewer alive means intense music, both at entry and after a death. A respawn match
    // applies this at entry but not to deaths, and training and practice stay regular whatever the
    // count. In "never back" the count goes from 2 up to 3 and the music stays intense.
    const Case cases[] = {
        {"three alive", "coin_rush", false, 3, RuvoMusicType::MatchRegular, {3}, RuvoMusicType::MatchRegular},
        {"death leaves two", "coin_rush", false, 4, RuvoMusicType::MatchRegular, {3, 2}, RuvoMusicType::MatchIntense},
        {"never back", "coin_rush", false, 3, RuvoMusicType::MatchRegular, {2, 3}, RuvoMusicType::MatchIntense},
        {"respawn keeps regular", "coin_rush", true, 3, RuvoMusicType::MatchRegular, {2, 1}, RuvoMusicType::MatchRegular},
        {"two alive at entry", "coin_rush", false, 2, RuvoMusicType::MatchIntense, {}, RuvoMusicType::MatchIntense},
        {"two alive at entry, respawn", "coin_rush", true, 2, RuvoMusicType::MatchIntense, {}, RuvoMusicType::MatchIntense},
        {"training", "training", false, 2, RuvoMusicType::MatchRegular, {1}, RuvoMusicType::MatchRegular},
        {"practice", "practice", false, 1, RuvoMusicType::MatchRegular, {}, RuvoMusicType::MatchRegular},
    };
    // The enumerator's value is the index, so this order has to match RuvoMusicType.
    const char* trackOf[] = {"lobby", "regular", "intense"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundManager* manager = MakeManager();
        match->matchTypeId = c.matchType;
        match->respawn = c.respawn;
        match->aliveRegular = c.aliveOnEnter;
        manager->OnEnteredMatch();
        EXPECT_EQ(manager->LastMusicType(), c.onEnter);
        EXPECT_EQ(CurrentTrack(manager), trackOf[int(c.onEnter)]);
        for (int alive : c.aliveAfterDeaths) {
            // The new count is set before the call because the manager reads it from the match
            // while handling the death.
            match->aliveRegular = alive;
            manager->HandleSoundWhenPlayerDied(0);
        }
        EXPECT_EQ(manager->LastMusicType(), c.atEnd);
        EXPECT_EQ(CurrentTrack(manager), trackOf[int(c.atEnd)]);
        // One manager is kept per process, so the old one must be gone before the next case builds
        // its own, or the new one would be destroyed as a duplicate.
        Destroy(&manager->GetGameObject());
        rt.Step();
    }
}

TEST_F(SoundManagerTest, LobbyMusicOnFirstSceneActivationAndAfterAMatch) {
    SoundManager* manager = MakeManager();
    manager->OnSceneChanged("", "Menu");
    EXPECT_EQ(CurrentTrack(manager), "lobby");
    auto lobby = manager->musicPlayer->CurrentAudioControl();
    manager->OnSceneChanged("Menu", "Shop");
    // The same control, not just the same clip, shows that the lobby track was left running and
    // did not start over.
    EXPECT_EQ(manager->musicPlayer->CurrentAudioControl(), lobby);

    manager->OnMatchStartApproved("coin_rush", false, false);
    // The music player lets go of its control at once, while the old track is still fading. The
    // test keeps its own copy in lobby to follow the fade, and three steps of 0.1 s outlast it.
    EXPECT_EQ(manager->musicPlayer->CurrentAudioControl(), nullptr);
    rt.StepFrames(3, 0.1);
    EXPECT_TRUE(lobby->AsPromise().IsResolved());  // faded out over 0.2 s
    manager->OnEnteredMatch();
    manager->OnMatchEnded(ClientMatchResultsResponse{}, false, false);
    EXPECT_EQ(CurrentTrack(manager), "lobby");
}

TEST_F(SoundManagerTest, MusicOffKeepsTrackOfTheChoiceWithoutPlaying) {
    SoundManager* manager = MakeManager();
    AccountSettings::Music().SetValue(false);
    // Two alive selects the intense music, and that choice is recorded even though no track
    // starts.
    match->aliveRegular = 2;
    manager->OnEnteredMatch();
    EXPECT_EQ(manager->LastMusicType(), RuvoMusicType::MatchIntense);
    EXPECT_EQ(manager->musicPlayer->CurrentAudioControl(), nullptr);

    manager->musicPlayer->OnMusicToggled(true);
    // Switching the player on starts the lobby track, not the intense type recorded above.
    EXPECT_EQ(CurrentTrack(manager), "lobby");
    auto track = manager->musicPlayer->CurrentAudioControl();
    manager->musicPlayer->OnMusicToggled(false);
    // At 0.1 s the track is halfway through its 0.2 s fade and still pending; two more steps bring
    // it to 0.3 s, past the end.
    rt.Step(0.1);
    EXPECT_TRUE(track->IsPending());
    rt.StepFrames(2, 0.1);
    EXPECT_TRUE(track->AsPromise().IsResolved());
}

TEST_F(SoundManagerTest, ARewardedVideoPausesMusicAndSoundEffectsAndRestoresThem) {
    SoundManager* manager = MakeManager();
    manager->OnSceneChanged("", "Menu");
    auto lobby = manager->musicPlayer->CurrentAudioControl();
    Ruvo::Ads::IronSourceManagerEvents::RaiseRewardedVideoOpened();
    EXPECT_EQ(manager->musicPlayer->CurrentAudioControl(), nullptr);
    EXPECT_FALSE(AccountSettings::SoundEffects().Value());
    // The pause goes through the setting itself, so it is also written to the preferences. The
    // default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("SoundEffects", -1), 0);
    rt.StepFrames(3, 0.1);
    EXPECT_TRUE(lobby->AsPromise().IsResolved());

    Ruvo::Ads::IronSourceManagerEvents::RaiseRewardedVideoClosed();
    EXPECT_EQ(CurrentTrack(manager), "lobby");
    // Both were on before the video opened, and closing it brings both back.
    EXPECT_TRUE(AccountSettings::SoundEffects().Value());
}

TEST_F(SoundManagerTest, OneManagerPerClientAndNoneOnTheDedicatedServer) {
    SoundManager* first = MakeManager();
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(first->GetGameObject().SceneName(), SceneManager::PersistentSceneName);
    // The duplicate is removed with its whole object, so a handle is kept to ask about it after
    // the step.
    Handle<GameObject> duplicate(&GameObject::Create("Another")->AddComponent<SoundManager>()->GetGameObject());
    rt.Step();
    EXPECT_TRUE(duplicate.IsDestroyed());
    Destroy(&first->GetGameObject());
    rt.Step();

    // With no manager left, Instance makes a new one. It has no players, so a sound request
    // returns null instead of failing.
    SoundManager* bare = SoundManager::Instance();
    EXPECT_EQ(bare->GetGameObject().Name(), "SoundManager");
    EXPECT_EQ(bare->PlayUISfx(Clip()), nullptr);
    Destroy(&bare->GetGameObject());
    rt.Step();

    ProcessRole::SetDedicatedServer(true);
    // The capture has to be in place before Instance is called, since the message is logged while
    // the manager is created.
    ScopedLogCapture log;
    // On the server Instance still returns an object for this frame, and the destruction takes
    // effect at the next step.
    Handle<GameObject> server(&SoundManager::Instance()->GetGameObject());
    EXPECT_TRUE(log.Contains("Destroying SoundManager"));
    rt.Step();
    EXPECT_TRUE(server.IsDestroyed());
}

// The client's manager gets its players once: a bare manager made earlier is given them, a
// second call keeps the same ones, and the dedicated server makes none.
TEST_F(SoundManagerTest, TheClientsManagerIsGivenItsPlayersOnce) {
    SoundManager* bare = SoundManager::Instance();
    ASSERT_EQ(bare->PlayUISfx(Clip()), nullptr);
    SoundManager* rigged = SoundManager::CreateWithPlayers();
    // The players are added to the manager that already exists, so pointers taken before this call
    // stay valid.
    ASSERT_EQ(rigged, bare);
    auto* ui = rigged->uiSfxAudioPlayer.Get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->SourceManagers().size(), 5u);
    // The client's pools hold 5, 10 and 3 sources, unlike the fixture's 5, 5 and 2.
    EXPECT_EQ(rigged->environmentSfxAudioPlayer->SourceManagers().size(), 10u);
    EXPECT_EQ(rigged->highPriorityEnvironmentSfxAudioPlayer->SourceManagers().size(), 3u);
    EXPECT_NE(rigged->PlayUISfx(Clip()), nullptr);
    // The position is about 1.4 from the camera at the origin, well inside the limit of 20.
    EXPECT_NE(rigged->PlayEnvironmentSfx(Clip(), glm::vec3(1.0f, 0.0f, 1.0f), Priority::Low), nullptr);
    SoundManager::CreateWithPlayers();
    EXPECT_EQ(rigged->uiSfxAudioPlayer.Get(), ui);
    // The client's manager is removed first, so the server call starts with none to return.
    Destroy(&rigged->GetGameObject());
    rt.Step();

    ProcessRole::SetDedicatedServer(true);
    EXPECT_EQ(SoundManager::CreateWithPlayers(), nullptr);
}

}  // namespace
