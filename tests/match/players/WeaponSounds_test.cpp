// A player's weapon sounds through the sound manager onto real audio sources: the shot where
// the weapon is, the empty clip and the local player's reloads as interface sounds, a skin's
// clip over the weapon's own, and nothing on a process that presents nothing.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "contracts/account/IRuvanSkinsManager.h"
#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/audio/ClipRegistry.h"
#include "foundation/game/ProcessRole.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerEventsManager.h"
#include "match/players/PlayerFireController.h"
#include "match/players/PlayerSounds.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// Describes a match whose assets and arena are ready, with the camera container at the origin.
struct OpenMatch : ISoundMatchContext {
    bool AllClientBasicAssetsLoaded() const override { return true; }
    bool HasArena() const override { return true; }
    bool IsCameraLockedOnXAndZ() const override { return false; }
    glm::vec3 CameraContainerPosition() const override { return glm::vec3(0.0f); }
    std::string MatchTypeId() const override { return "training"; }
    int AliveRegularPlayersCount() const override { return 2; }
    bool IsRespawnMatch() const override { return false; }
};

// Player 1 wears "ember", whose only own sound is its regular shot.
struct Skins : IRuvanSkinsManager {
    std::string GetMatchSkinIdByPlayerId(int playerId) const override { return playerId == skinned ? "ember" : ""; }
    std::string GetRuvanCurrentSkinId(const std::string&) const override { return ""; }
    std::string GetMatchRuvan(const std::string&) const override { return ""; }
    std::string GetMatchWeapon(const std::string&) const override { return ""; }
    std::string GetAvatarImage(const std::string&) const override { return ""; }
    std::string GetSound(const std::string& skin, SoundType type) const override {
        // Any other sound of the skin comes back empty, which is what makes the weapon's own clip
        // take its place.
        return skin == "ember" && type == SoundType::AttackRegular ? "Ember/Shot" : "";
    }
    std::string GetAttackEffect(const std::string&, Alignment, bool) const override { return ""; }
    // Matches nobody until a test sets it, because the match double hands out ids from 1.
    int skinned = -1;
};

::Ruvo::Data::BackendAttacksData Row() {
    ::Ruvo::Data::BackendAttacksData row;
    row.attack_id = "shot";
    row.speed = 20.0f;
    row.distance = 8.0f;
    // The tests wait 12 frames of 1/30 s, or 0.4 s, between shots, which is longer than this
    // delay.
    row.min_delay_between_attacks = 0.3f;
    row.volume = 0.3f;
    row.rounds = 1;
    row.count_per_round = 1;
    row.damage = 100;
    return row;
}

// Sets up two players who share one weapon and counts the audio sources that are playing a given
// clip. Start does the work of SetUp with the environment, clip size and charge rate a test asks
// for; the test then fires or reloads and asks Interface or Positional how many sources are
// sounding. The counts cover what is playing at that moment, so stepping the clock past a clip's
// length brings them back to zero.
class WeaponSoundsTest : public PlayersFixture {
protected:
    void Start(MatchEnvironment env, int clip = 3, float superChargePerSecond = 0.0f) {
        environment = env;
        PlayersFixture::SetUp();
        // Each clip lasts 0.2 s, so the 0.4 s waits in the tests outlast it.
        for (const char* name : {"Sounds/Shot", "Sounds/Reload", "Sounds/EmptyClip", "Ember/Shot",
                                 "Sounds/ChargingSuperShot", "Sounds/SuperShotFull"})
            Engine::Audio::ClipRegistry::Register(name, Engine::Audio::AudioClip::Create(name, 0.2f));
        ::SoundManager::SetMatchContext(std::make_shared<OpenMatch>());
        sounds = ::SoundManager::CreateWithPlayers();
        match->GetGameObject().AddComponent<AttackEventsManager>();
        match->GetGameObject().AddComponent<PlayerEventsManager>();
        CharacterRow character;
        character.superChargeAddonPerSec = superChargePerSecond;
        auto ruvan = AddCharacter(character);
        // The cast succeeds because AddCharacter gives every character a WeaponData. Both players
        // are spawned from this character, so what is set here applies to both.
        weapon = std::dynamic_pointer_cast<WeaponData>(ruvan->Weapon());
        weapon->GetRegularProjectileData().SetBackendData(Row());
        weapon->GetSuperShotProjectileData().SetBackendData(Row());
        WeaponClientAssets assets;
        // No clip is given for the super shot, and the skin test expects an empty name for it.
        assets.RegularShotSfx = "Sounds/Shot";
        assets.ReloadSfx = "Sounds/Reload";
        assets.EmptyClipSfx = "Sounds/EmptyClip";
        weapon->SetWeaponClientAssets(assets);
        // The two players stand apart, so the position of a source tells whose weapon it belongs
        // to.
        player = &Spawn(0, 1, glm::vec3(2.0f, 0.0f, 1.0f));
        other = &Spawn(0, 2, glm::vec3(-2.0f, 0.0f, 0.0f));
        fire = player->GetGameObject().GetComponent<PlayerFireController>();
        controller = player->GetGameObject().GetComponent<PlayerWeaponController>();
        // The clip size sets how soon the weapon runs dry: 3 allows several shots, 1 is empty
        // after the first, and 0 starts empty.
        controller->Initialize(weapon.get(), clip, 1.0f);
        player->GetPlayerController()->SetControlsEnabled(true);
        // Without a client there is no local player, and the match double keeps its null.
        if (MatchService::EnvironmentHasClient()) match->localPlayer = player;
    }
    // Does nothing, so the automatic call before each test builds no match. Each test has to call
    // Start first, which runs the base set-up once the environment is chosen.
    void SetUp() override {}
    void TearDown() override {
        // The installed skins object is a local variable of the test and is already gone here, so
        // the pointer has to be cleared before the base tear-down steps another frame.
        IRuvanSkinsManager::Install(nullptr);
        ::SoundManager::SetMatchContext(nullptr);
        AttackEventsManager::ResetForTesting();
        PlayersFixture::TearDown();
    }

    // The sources of `player` playing the clip named `clip`, and where the last one is.
    static int Playing(Harlo::AudioRig::AudioPlayer* player, const std::string& clip, glm::vec3* at = nullptr) {
        int count = 0;
        for (auto* manager : player->SourceManagers()) {
            auto* source = manager->Source();
            // The checks run from left to right, so the source and its clip are tested for null
            // before the name is read.
            if (!manager->IsPlaying() || !source || !source->Clip() || source->Clip()->Name() != clip) continue;
            ++count;
            // Overwritten by each match and left as it was when nothing matches.
            if (at) *at = source->GetTransform().Position();
        }
        return count;
    }
    int Interface(const std::string& clip) { return Playing(sounds->uiSfxAudioPlayer.Get(), clip); }
    int Positional(const std::string& clip, glm::vec3* at = nullptr) {
        // The position is taken from the ordinary environment player alone. A clip on the
        // high-priority player adds to the count but does not fill `at`.
        return Playing(sounds->environmentSfxAudioPlayer.Get(), clip, at) +
               Playing(sounds->highPriorityEnvironmentSfxAudioPlayer.Get(), clip);
    }

    ::SoundManager* sounds = nullptr;
    std::shared_ptr<WeaponData> weapon;
    Player* player = nullptr;
    Player* other = nullptr;
    PlayerFireController* fire = nullptr;
    PlayerWeaponController* controller = nullptr;
};

TEST_F(WeaponSoundsTest, AShotSoundsOnceWhereTheWeaponIsAndTheLocalReloadIsHeard) {
    Start(MatchEnvironment::AuthorityAndClient);
    fire->ClientRequestFireRegularShot();
    glm::vec3 at(0.0f);
    // This process is both authority and client, and the shot still has to sound just once.
    EXPECT_EQ(Positional("Sounds/Shot", &at), 1);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 1.0f);
    EXPECT_EQ(Interface("Sounds/Shot"), 0);
    // The clip ends and nothing plays it again; about a second later one round is back.
    rt.StepFrames(12, 1.0 / 30.0);
    // After 12 frames, or 0.4 s, the clip of 0.2 s is over and the reload is not due yet.
    EXPECT_EQ(Positional("Sounds/Shot"), 0);
    EXPECT_EQ(Interface("Sounds/Reload"), 0);
    // Waits for at most 60 frames, which is two seconds.
    EXPECT_TRUE(rt.StepUntil([&] { return Interface("Sounds/Reload") == 1; }, 60, 1.0 / 30.0));
    // One shot took the clip from 3 to 2, and the reload brought it back to 3.
    EXPECT_EQ(controller->ShotsLeft(), 3);
}

TEST_F(WeaponSoundsTest, AnEmptyClipClicksAndAnotherPlayersReloadIsSilent) {
    Start(MatchEnvironment::AuthorityAndClient, 1);
    fire->ClientRequestFireRegularShot();
    ASSERT_EQ(controller->ShotsLeft(), 0);
    rt.StepFrames(12, 1.0 / 30.0);  // past the firing cooldown: only the clip stops the next shot
    fire->ClientRequestFireRegularShot();
    EXPECT_EQ(Interface("Sounds/EmptyClip"), 1);
    // The first shot's clip has ended by now, so any source found here would come from the refused
    // shot.
    EXPECT_EQ(Positional("Sounds/Shot"), 0);
    controller->ClientAttackFailed(true);  // a refused super shot has no empty-clip feedback
    // The one counted is the refused regular shot above; the super shot added nothing.
    EXPECT_EQ(controller->EmptyClipFeedbackCount(), 1);

    auto* others = other->GetGameObject().GetComponent<PlayerWeaponController>();
    // Called directly on the player who is not local, so the silence comes from whose reload it is
    // and not from a reload that never finished.
    others->ReloadComplete();
    EXPECT_EQ(Interface("Sounds/Reload"), 0);
}

TEST_F(WeaponSoundsTest, ASkinsOwnClipComesFirstAndTheWeaponsFillsTheRest) {
    Start(MatchEnvironment::AuthorityAndClient);
    Skins skins;
    skins.skinned = player->Id();
    IRuvanSkinsManager::Install(&skins);
    using Type = PlayerSounds::SoundType;
    struct Case {
        int playerId;
        Type type;
        std::string clip;
    };
    // The skinned player gets the skin's regular shot and the weapon's reload, and nothing for the
    // super shot, which neither provides. The other player has no skin and hears the weapon's
    // clips throughout.
    const Case cases[] = {
        {player->Id(), Type::AttackRegular, "Ember/Shot"},
        {player->Id(), Type::Reload, "Sounds/Reload"},
        {player->Id(), Type::AttackSuper, ""},
        {other->Id(), Type::AttackRegular, "Sounds/Shot"},
        {other->Id(), Type::EmptyClip, "Sounds/EmptyClip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerSounds::ClipName(c.playerId, weapon.get(), c.type), c.clip) << int(c.type);
    fire->ClientRequestFireRegularShot();
    EXPECT_EQ(Positional("Ember/Shot"), 1);
    EXPECT_EQ(Positional("Sounds/Shot"), 0);
    EXPECT_EQ(PlayerSounds::Clip(other->Id(), nullptr, Type::AttackRegular), nullptr);  // no weapon, no skin clip
}

TEST_F(WeaponSoundsTest, TheAuthorityAloneMakesNoSound) {
    Start(MatchEnvironment::AuthorityOnly, 0);
    // The client calls are made by hand, so the silence is due to the environment and not to calls
    // that never came. The feedback count has to stay at zero as well.
    controller->ClientAttackPerformed(false);
    controller->ClientAttackFailed(false);
    controller->ReloadComplete();
    EXPECT_EQ(Positional("Sounds/Shot"), 0);
    EXPECT_EQ(Interface("Sounds/EmptyClip"), 0);
    EXPECT_EQ(Interface("Sounds/Reload"), 0);
    EXPECT_EQ(controller->EmptyClipFeedbackCount(), 0);
}

// A stick at rest that remembers the last enabled state and alpha it was given, which is how the
// test sees what the fire controller did to it.
struct SuperStick : IRuvoJoystick {
    float PullMagnitude() const override { return 0.0f; }
    float Horizontal() const override { return 0.0f; }
    float Vertical() const override { return 0.0f; }
    glm::vec2 Direction() const override { return glm::vec2(0.0f); }
    void Activate(bool, float) override {}
    void SetEnabled(bool e) override { enabled = e; }
    void SetAlpha(float a) override { alpha = a; }
    bool enabled = false;
    float alpha = 0.0f;
};

// Each rise of the bar is a charging cue while the stick may flash, and reaching full is the
// full cue; a character that charges by itself over time hears only the full cue.
class SuperStickCues : public WeaponSoundsTest, public ::testing::WithParamInterface<std::tuple<float, int>> {};

TEST_P(SuperStickCues, EachRiseOfTheBar) {
    const auto [chargePerSecond, charging] = GetParam();
    Start(MatchEnvironment::AuthorityAndClient, 3, chargePerSecond);
    SuperStick stick;
    fire->BindJoysticks(nullptr, nullptr, &stick, nullptr);
    // The rises to 30 and 60 are charging cues and the rise to 100 is the full cue. The repeated
    // 30 and 100 are no rise and add nothing, which gives two charging cues and one full cue.
    for (int bar : {0, 30, 30, 60, 100, 100}) {
        player->State().SetSuperShotChargeBar(bar);
        // The bar is compared with its previous value when this is called, so every change needs
        // its own call. The clock is not stepped in this test, so no clip ends and the number of
        // sources playing equals the number of cues started.
        fire->UpdateSuperShotJoystick();
    }
    EXPECT_EQ(Interface("Sounds/ChargingSuperShot"), charging);
    EXPECT_EQ(Interface("Sounds/SuperShotFull"), 1);
    EXPECT_TRUE(stick.enabled);
    EXPECT_FLOAT_EQ(stick.alpha, 1.0f);
    player->State().SetSuperShotChargeBar(0);  // used: a falling bar is silent and the stick untouchable
    fire->UpdateSuperShotJoystick();
    EXPECT_FALSE(stick.enabled);
    EXPECT_EQ(Interface("Sounds/ChargingSuperShot"), charging);
}

// Each pair holds the charge gained per second and the number of charging cues expected: two
// without charging over time, none at 5 a second.
INSTANTIATE_TEST_SUITE_P(ChargedByHitsOrOverTime, SuperStickCues,
                         ::testing::Values(std::make_tuple(0.0f, 2), std::make_tuple(5.0f, 0)));

}  // namespace
}  // namespace Ruvo::Match::Testing
