/*
 * Drives the match effects manager through its public calls and reads the results from real parts:
 * the overlay's canvas group, the audio sources, the camera rig and the objects in the world. The
 * fixture spawns a local and another player, and helpers add the overlay or the sounds where a
 * test needs them. Time moves in fixed steps of 0.05 s, so the checks sit just before or after a
 * known moment. The last test switches the environment to authority only and expects log lines in
 * place of effects.
 */
#include "match/client/effects/MatchEffectsManager.h"

#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/audio/AudioClip.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/sound/SoundAssets.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/game/ui/FlashEffectForUI.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "engine/core/World.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/ui/MatchUI.h"
#include "match/client/ui/MatchUITemplates.h"
#include "tests/match/players/PlayersFixture.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match::Testing {
namespace {

using Effects::MatchEffectsManager;

// An empty marker. It lets Flashes find the instances of the two teleport templates in the world
// without knowing anything else about them.
struct Flash : Engine::Component {};

// A joystick at rest, there so that the match UI can be built without real input.
struct Stick : IRuvoJoystick {
    float PullMagnitude() const override { return 0.0f; }
    float Horizontal() const override { return 0.0f; }
    float Vertical() const override { return 0.0f; }
    glm::vec2 Direction() const override { return glm::vec2(0.0f); }
    void Activate(bool, float) override {}
};

class MatchEffectsManagerTest : public PlayersFixture {
protected:
    // Set in the constructor, so it is in place before SetUp builds the match. Authority is there
    // for the spawning and the client side for the effects.
    MatchEffectsManagerTest() { environment = MatchEnvironment::AuthorityAndClient; }
    void SetUp() override {
        PlayersFixture::SetUp();
        AddCharacter({});
        local = &Spawn(0, 1);
        // The manager tells its own player from others by this pointer; the hit test relies on it
        // when it passes the other player.
        match->localPlayer = local;
        other = &Spawn(0, 2);
        effects = Engine::GameObject::Create("MatchEffects")->AddComponent<MatchEffectsManager>();
        effects->_teleportOriginEffectTemplate = "OriginFlash";
        effects->_teleportDestinationEffectTemplate = "DestinationFlash";
        // How long before the player vanishes or appears the flash should show. The teleport test
        // works out its times from this 0.3 s.
        effects->_teleportOriginFlashPoint = 0.3f;
        effects->_teleportDestinationFlashPoint = 0.3f;
        // Both templates build the same marker component, so the object's name is what tells an
        // origin flash from a destination flash.
        for (const char* name : {"OriginFlash", "DestinationFlash"})
            Engine::SceneManager::RegisterTemplate(name, [](Engine::GameObject& o) { o.AddComponent<Flash>(); });
    }
    void TearDown() override {
        // The factory captures this fixture, so it must be cleared before the fixture goes, or a
        // later UI would call into a destroyed object.
        MatchUI::MakeJoystick = nullptr;
        IMatchCameraManager::Install(nullptr);
        PlayersFixture::TearDown();
    }
    // The real overlay, whose hit flash shows on its canvas group.
    Engine::UI::CanvasGroup& Overlay() {
        // The factory has to be set before the UI is instantiated below. It hands out raw
        // pointers, so the sticks vector keeps the joysticks alive as long as the fixture.
        MatchUI::MakeJoystick = [this](Engine::GameObject&, MatchUI::JoystickKind) {
            sticks.push_back(std::make_unique<Stick>());
            return sticks.back().get();
        };
        RegisterMatchUITemplates();
        Engine::GameObject* object = Engine::SceneManager::Instantiate(MatchUITemplateName, Engine::GameObject::Create("Match UI"));
        rt.Step();
        return *object->GetComponent<MatchUI>()->_getHitEffect->canvasToFlash;
    }
    // Builds a small sound rig with three sources for UI sounds and gives the game data the two
    // clips the tests need. The returned player is what Playing counts on.
    Harlo::AudioRig::AudioPlayer& Sounds() {
        auto* root = Engine::GameObject::Create("Sounds");
        // Root and child are kept inactive while their fields are filled, and the root is switched
        // on last. The manager thus comes alive with its player already assigned and the source
        // count already set.
        root->SetActive(false);
        auto* manager = root->AddComponent<SoundManager>();
        auto* ui = Engine::GameObject::Create("UI", root);
        ui->SetActive(false);
        auto* player = ui->AddComponent<Harlo::AudioRig::AudioPlayer>();
        player->sourceCount = 3;
        player->isMain = false;
        ui->SetActive(true);
        manager->uiSfxAudioPlayer = player;
        root->SetActive(true);
        auto sounds = std::make_shared<SoundAssets>();
        sounds->LowHP = Engine::Audio::AudioClip::Create("low hp", 2.0f);
        sounds->Healing = Engine::Audio::AudioClip::Create("healing", 0.5f);
        gameData->_soundAssets = sounds;
        return *player;
    }
    // Counts the sources that are playing now, so a second loop started by mistake would show as
    // 2.
    static int Playing(Harlo::AudioRig::AudioPlayer& player) {
        int n = 0;
        for (auto* source : player.GetGameObject().GetComponentsInChildren<Harlo::AudioRig::AudioSourceManager>(true))
            n += source->IsPlaying() ? 1 : 0;
        return n;
    }
    // The flashes made so far, and how many of them show.
    static std::pair<int, int> Flashes(const std::string& name) {
        int made = 0, shown = 0;
        // Inactive objects are searched too. A flash is made ahead of its time and kept switched
        // off, so made and shown can differ: {1, 0} means ready but not yet visible.
        for (Flash* flash : Engine::World::FindObjectsOfType<Flash>(true)) {
            if (flash->GetGameObject().Name() != name) continue;
            ++made;
            shown += flash->GetGameObject().ActiveSelf() ? 1 : 0;
        }
        return {made, shown};
    }

    Player* local = nullptr;
    Player* other = nullptr;
    MatchEffectsManager* effects = nullptr;
    std::vector<std::unique_ptr<Stick>> sticks;
};

TEST_F(MatchEffectsManagerTest, ContinuousHitsFlashOnceUntilAGapLongerThanTheCooldown) {
    Engine::UI::CanvasGroup& flash = Overlay();
    const float shown = 0.3f;  // the overlay's flash starts at this alpha and fades in 0.25 s
    int flashes = 0;
    // The hits fall at 0, 0.3 and so on up to 1.8 s. One flash in all means that each hit renews
    // the wait: were the cooldown counted from the flash itself, a hit later in the row would
    // flash again.
    for (int hit = 0; hit < 7; ++hit) {  // every 0.3 s for 2 s
        effects->PlayerGotHit(*local);
        // An exact comparison works because the alpha is read straight after the call, before any
        // fade step. The 0.25 s fade is over before the next hit at 0.3 s, so a hit without a
        // flash reads 0 and not a leftover.
        if (flash.Alpha() == shown) ++flashes;
        rt.StepFrames(6, 0.05);
    }
    EXPECT_EQ(flashes, 1);
    // The loop already ran 0.3 s past the last hit; these 0.3 s make up the 0.6 s gap, which is
    // longer than the cooldown.
    rt.StepFrames(6, 0.05);  // 0.6 s without hits
    effects->PlayerGotHit(*local);
    EXPECT_FLOAT_EQ(flash.Alpha(), shown);
    // Another 0.6 s lets the flash fade and the cooldown pass, so the zero below is due to whose
    // hit it was and not to the cooldown.
    rt.StepFrames(12, 0.05);
    effects->PlayerGotHit(*other);
    EXPECT_FLOAT_EQ(flash.Alpha(), 0.0f) << "another player's hit shows nothing";
}

TEST_F(MatchEffectsManagerTest, LowHealthLoopsOneSoundWhosePitchFollowsTheDanger) {
    Harlo::AudioRig::AudioPlayer& ui = Sounds();
    effects->PlayerHasLowHP(*local, false);
    // The control is kept to compare identity later: a change of danger has to alter the pitch of
    // this sound and not start another.
    const Harlo::AudioRig::AudioControl first = effects->LowHPSound();
    ASSERT_TRUE(first);
    std::vector<float> pitches{first->Pitch()};
    // The flag marks the greater danger and doubles the pitch from 1 to 2. The next call without
    // it must bring the pitch back down.
    effects->PlayerHasLowHP(*local, true);
    pitches.push_back(effects->LowHPSound()->Pitch());
    effects->PlayerHasLowHP(*local, false);
    pitches.push_back(effects->LowHPSound()->Pitch());
    EXPECT_EQ(pitches, (std::vector<float>{1.0f, 2.0f, 1.0f}));
    EXPECT_EQ(effects->LowHPSound(), first) << "one sound all along";
    EXPECT_EQ(Playing(ui), 1);

    // Recovery must both stop the source and empty the control. A control left behind would keep
    // the next low phase from getting a new sound.
    effects->PlayerHasEnoughHP(*local);
    EXPECT_FALSE(effects->LowHPSound());
    EXPECT_EQ(Playing(ui), 0);
    effects->PlayerHasLowHP(*local, false);
    EXPECT_TRUE(effects->LowHPSound());
    EXPECT_NE(effects->LowHPSound(), first) << "low again: a new sound";
    // Death ends the loop as well, with no call to PlayerHasLowHP or PlayerHasEnoughHP in between.
    effects->PlayerDied(*local);
    EXPECT_FALSE(effects->LowHPSound());
}

TEST_F(MatchEffectsManagerTest, ATeleportTooShortForTheDestinationFlashWarnsAndStillShowsTheOrigin) {
    match->clientAssetsLoaded = true;
    Engine::Screen::SetResolution(1280, 720);
    Engine::GameObject* cameraObject = Engine::GameObject::Create("Camera");
    MatchCameraContainer* rig = MatchCameraContainer::Build(*cameraObject);
    auto* camera = cameraObject->AddComponent<MatchCameraManager>();
    camera->Configure(*rig, MatchCameraSettings{});
    IMatchCameraManager::Install(camera);
    rt.Step();

    Engine::ScopedLogCapture log;
    const glm::vec3 to(20.0f, 0.0f, 10.0f);
    // The player vanishes after 0.5 s, so the origin flash is due at 0.5 - 0.3 = 0.2 s. The
    // destination has 0.2 s for a flash point of 0.3 s, which gives -0.1 s: that flash is left out
    // with a warning.
    effects->ShowPlayerTeleportEffects({0, 0, 0}, to, 0.5f, 0.2f, true);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Warning,
                                         "to play the effect properly time cannot be below 0"));
    EXPECT_EQ(Flashes("DestinationFlash"), std::pair(0, 0));
    EXPECT_EQ(Flashes("OriginFlash"), std::pair(1, 0)) << "made at once, shown 0.3 s before the player vanishes";
    rt.Step(0.05);
    EXPECT_NE(rig->Position(), to);
    // With the step above this reaches 0.2 s, the moment the origin flash is due.
    rt.StepFrames(3, 0.05);
    EXPECT_EQ(Flashes("OriginFlash"), std::pair(1, 1));
    rt.StepFrames(6, 0.05);  // the jump starts after 0.1 s and lasts its animation
    EXPECT_NEAR(glm::length(rig->Position() - to), 0.0f, 1e-3f);
}

TEST_F(MatchEffectsManagerTest, TimedEffectsWithOneDestroyTimeGoInTheSameFrame) {
    Engine::GameObject* a = Engine::GameObject::Create("a");
    Engine::GameObject* b = Engine::GameObject::Create("b");
    Engine::GameObject* later = Engine::GameObject::Create("later");
    // Handles read null once their object is destroyed, whereas the raw pointers would dangle in
    // the checks below.
    Engine::Handle<Engine::GameObject> ha(a), hb(b), hl(later);
    effects->AddGenericTimedEffect(*a, 0.5f);
    // The longer effect is added between the two short ones, so a manager that looked only at the
    // first entry or relied on the order of adding would miss b.
    effects->AddGenericTimedEffect(*later, 1.0f);
    effects->AddGenericTimedEffect(*b, 0.5f);
    // Nine steps reach 0.45 s, just short of 0.5 s, and two more reach 0.55 s, past it.
    rt.StepFrames(9, 0.05);
    EXPECT_TRUE(ha.Get() && hb.Get());
    rt.StepFrames(2, 0.05);
    EXPECT_FALSE(ha.Get());
    EXPECT_FALSE(hb.Get());
    EXPECT_TRUE(hl.Get());
    EXPECT_EQ(effects->PendingTimedEffects(), 1u);
    // At this point the last effect still has about 0.45 s to run, so its end can only come from
    // the manager's own destruction.
    Engine::Destroy(&effects->GetGameObject());
    rt.Step();
    EXPECT_FALSE(hl.Get()) << "the rest goes with the manager";
}

TEST_F(MatchEffectsManagerTest, OnTheServerEveryEffectCallOnlyLogs) {
    // Switched after SetUp, so the manager already exists. The calls have to look at the
    // environment each time they run and not remember the one they started with.
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
    Engine::UI::CanvasGroup& flash = Overlay();
    // The overlay and the sounds are really there, so the silence checked at the end comes from
    // the environment test and not from a missing part.
    Sounds();
    Engine::ScopedLogCapture log;
    effects->PlayerGotHit(*local);
    effects->PlayerHasLowHP(*local, true);
    effects->PlayerHealed(*local);
    effects->LocalPlayerDestroyedCrate();
    for (const char* line : {"PlayerGotHit called by server, but why?", "PlayerHasLowHP called by server, but why?",
                             "PlayerHealed called by server, but why?", "LocalPlayerDestroyedCrate called by server, but why?"})
        EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, line)) << line;
    EXPECT_FLOAT_EQ(flash.Alpha(), 0.0f);
    EXPECT_FALSE(effects->LowHPSound());
}

}  // namespace
}  // namespace Ruvo::Match::Testing
