/*
 * The fixture gives sound tests a runtime, a preferences folder, clean account settings and a fake
 * match that the sound manager reads. A test builds a manager with MakeManager, changes the fields
 * of the match and steps the runtime. The match context, the process role and the settings are
 * process-wide, so they are put back after each test.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "foundation/game/AccountSettings.h"
#include "foundation/game/ProcessRole.h"
#include "foundation/game/sound/SoundManager.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"
#include "tests/support/TestRuntime.h"

namespace SoundTesting {

// Tests write these fields directly, and each getter returns the present value, so a change counts
// from the manager's next query. The defaults describe a loaded match with an arena and the camera
// at the origin.
struct FakeMatch : ISoundMatchContext {
    bool assetsLoaded = true;
    bool hasArena = true;
    bool cameraLocked = false;
    glm::vec3 camera{0.0f};
    std::string matchTypeId = "coin_rush";
    int aliveRegular = 3;
    bool respawn = false;
    bool AllClientBasicAssetsLoaded() const override { return assetsLoaded; }
    bool HasArena() const override { return hasArena; }
    bool IsCameraLockedOnXAndZ() const override { return cameraLocked; }
    glm::vec3 CameraContainerPosition() const override { return camera; }
    std::string MatchTypeId() const override { return matchTypeId; }
    int AliveRegularPlayersCount() const override { return aliveRegular; }
    bool IsRespawnMatch() const override { return respawn; }
};

class SoundManagerTest : public FoundationTesting::PrefsFolderTest {
protected:
    void SetUp() override {
        // The base goes first because the account settings are stored in the preferences that it
        // prepares.
        PrefsFolderTest::SetUp();
        Ruvo::Settings::AccountSettings::ResetForTests();
        match = std::make_shared<FakeMatch>();
        SoundManager::SetMatchContext(match);
    }
    void TearDown() override {
        SoundManager::SetMatchContext(nullptr);
        // Some tests switch the process to the dedicated server role, under which later tests
        // would get no lasting manager.
        ProcessRole::SetDedicatedServer(false);
        Ruvo::Settings::AccountSettings::ResetForTests();
        PrefsFolderTest::TearDown();
    }

    static Harlo::AudioRig::AudioPlayer* MakePlayer(Engine::GameObject* parent, const char* name, int sourceCount) {
        auto* go = Engine::GameObject::Create(name, parent);
        // The object is inactive while the component is added and filled in, so that the source
        // count is set before activation.
        go->SetActive(false);
        auto* player = go->AddComponent<Harlo::AudioRig::AudioPlayer>();
        player->sourceCount = sourceCount;
        player->isMain = false;
        go->SetActive(true);
        return player;
    }

    // A manager with its players, built the way a scene would.
    SoundManager* MakeManager(int environmentSources = 5) {
        auto* root = Engine::GameObject::Create("Sounds");
        // While the root is inactive, the players below it stay inactive in the hierarchy even
        // after MakePlayer activates their own objects. Everything therefore wakes together at the
        // end, with the players and music clips already assigned.
        root->SetActive(false);
        auto* manager = root->AddComponent<SoundManager>();
        manager->uiSfxAudioPlayer = MakePlayer(root, "UI", 5);
        manager->environmentSfxAudioPlayer = MakePlayer(root, "Environment", environmentSources);
        manager->highPriorityEnvironmentSfxAudioPlayer = MakePlayer(root, "HighPriority", 2);
        auto* musicPlayerObject = MakePlayer(root, "Music", 3);
        auto* music = musicPlayerObject->GetGameObject().AddComponent<Ruvo::Sounds::RuvoMusicPlayer>();
        music->lobbyMusic = Engine::Audio::AudioClip::Create("lobby", 100);
        music->matchMusicNormal = Engine::Audio::AudioClip::Create("regular", 100);
        music->matchMusicIntense = Engine::Audio::AudioClip::Create("intense", 100);
        manager->musicPlayer = music;
        root->SetActive(true);
        return manager;
    }

    // The name of the clip the music player's current track plays, "" when none.
    static std::string CurrentTrack(SoundManager* manager) {
        auto* music = manager->musicPlayer.Get();
        auto* player = music->GetComponent<Harlo::AudioRig::AudioPlayer>();
        // The playing source is the one whose promise is the music player's current control. The
        // null check matters when no music plays: an idle source without a promise would otherwise
        // equal the null control.
        for (auto* source : player->SourceManagers())
            if (source->CurrentPromise() && source->CurrentPromise() == music->CurrentAudioControl())
                return source->Source()->Clip()->Name();
        return "";
    }

    // Ten seconds outlasts the steps these tests take, so a sound does not end on its own in the
    // middle of a check.
    static Engine::Audio::AudioClipPtr Clip(float seconds = 10.0f) { return Engine::Audio::AudioClip::Create("sfx", seconds); }

    // As a member, the runtime exists before SetUp and is destroyed after TearDown, so both can
    // rely on it.
    Engine::Testing::TestRuntime rt;
    std::shared_ptr<FakeMatch> match;
};

}  // namespace SoundTesting
