// The built characters, weapons and skins in a local match: the local player wears the skin its
// account selected for its character, with the skin's match model, the weapon in its hand and
// its shot's clip, each of them the character's own where the skin has none; the bots, of the
// same character or another, wear their characters' own look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "content/Art/Ruvans.h"
#include "contracts/account/IRuvanSkinsManager.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/content/ClipAssets.h"
#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentPackage.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RendererUtils.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "match/arena/MatchSoundContext.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/core/data/ContentLoaderComponents.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/Player.h"
#include "match/players/PlayerAnimator.h"
#include "match/players/PlayerFireController.h"
#include "match/players/WeaponModelContent.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "meta/account/AccountServicesInstall.h"
#include "meta/account/CharacterModel.h"
#include "meta/account/CharacterModelContent.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Ruvo::Account::RuvanSkinsManager;
constexpr double Frame = 1.0 / 30.0;

const fs::path Built = RUVO_CONTENT_PACKAGES_DIR;
std::string Read(const fs::path& path) { return Engine::Testing::ReadBytes(path.string()); }

// What the local player is shown with.
struct Look {
    std::string ruvan;
    std::string selectedSkin;  // empty: none selected
    std::string model;         // the template of its model
    std::string weapon;        // the template of the weapon in the hand
    std::string shot;          // the clip of its regular shot
};

void PrintTo(const Look& look, std::ostream* os) { *os << look.ruvan << "/" << look.selectedSkin; }

class LocalMatchSkinsTest : public Ruvo::Testing::LocalMatchFixture, public ::testing::WithParamInterface<Look> {
protected:
    void InstallPresentation() override {
        Ruvo::Data::RegisterContentLoaderComponents();
        Ruvo::Account::RegisterCharacterModelComponent();
        Ruvo::Match::RegisterWeaponModelComponent();
        Ruvo::Account::InstallAccountServices();
        Ruvo::Match::InstallMatchControls();  // the camera the sounds are heard from
        Ruvo::Match::InstallMatchSounds();
    }
    void SetUp() override {
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(prefs.Str());
        RuvanSkinsManager::ResetForTesting();
        LocalMatchFixture::SetUp();
        sounds = ::SoundManager::CreateWithPlayers();
        ASSERT_NE(sounds, nullptr);
        // The login reply's skin catalogue, then the content as the client loads it once the
        // characters are known: characters, weapons and skins with their clips.
        std::vector<Ruvo::Account::RuvanSkinBackendData> catalogue;
        for (const nlohmann::json& row :
             nlohmann::json::parse(Read(fs::path(RUVO_SOURCE_DIR) / "devbackend" / "tables" / "ruvan_skins.json")))
            catalogue.push_back({row.at("skin_id"), row.at("ruvan_id"), row.at("order_in_client"), row.at("name")});
        RuvanSkinsManager::Initialize(catalogue);
        const auto catalog = Engine::Content::ContentCatalog::Parse(Read(Built / "catalog.json"));
        for (const auto& entry : catalog.Entries()) {
            const bool contentType = entry.HasLabel("Ruvan") || entry.HasLabel("Weapon") ||
                                     entry.HasLabel(RuvanSkinsManager::SkinContentType);
            if (!contentType && entry.key != "sounds") continue;
            const auto package = Engine::Content::ContentPackage::Parse(entry.key, Read(Built / (entry.key + ".json")));
            Engine::Content::RegisterClipAssets(*package);
            if (contentType)
                for (const auto& name : package->TemplateNames()) package->Instantiate(name);
        }
        rt.Step();  // the loaders and the skins' assets start
    }
    void TearDown() override {
        ::SoundManager::SetMatchContext(nullptr);
        Ruvo::Match::IRuvanSkinsManager::Install(nullptr);
        LocalMatchFixture::TearDown();
        RuvanSkinsManager::ResetForTesting();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }

    static Ruvo::Account::CharacterModel* ModelOf(Ruvo::Match::Player& player) {
        auto* animator = dynamic_cast<Ruvo::Match::PlayerAnimator*>(player.PlayerAnimator());
        return animator ? dynamic_cast<Ruvo::Account::CharacterModel*>(animator->CharacterModel()) : nullptr;
    }
    // The plays of `clip` under way on the sound manager's players.
    int Playing(const std::string& clip) {
        int count = 0;
        for (auto* player : {sounds->uiSfxAudioPlayer.Get(), sounds->environmentSfxAudioPlayer.Get(),
                             sounds->highPriorityEnvironmentSfxAudioPlayer.Get()})
            for (auto* manager : player->SourceManagers()) {
                auto* source = manager->Source();
                if (manager->IsPlaying() && source && source->Clip() && source->Clip()->Name() == clip) ++count;
            }
        return count;
    }
    // The model and the weapon in the hand (objects are named by their templates), and the
    // weapon's renderers among the model's.
    void ExpectLook(Ruvo::Match::Player& player, const std::string& model, const std::string& weapon) {
        SCOPED_TRACE("player " + std::to_string(player.Id()) + " (" + player.RuvanId() + ")");
        auto* shown = ModelOf(player);
        ASSERT_NE(shown, nullptr) << "no model";
        EXPECT_EQ(shown->GetGameObject().Name(), model);
        EXPECT_EQ(shown->CurrentWeaponModelName(), weapon);
        ASSERT_NE(shown->CurrentWeaponModel(), nullptr) << "nothing in the hand";
        const auto inHand = Engine::RendererUtils::GetRenderers(shown->CurrentWeaponModel()->GetGameObject());
        ASSERT_EQ(inHand.size(), 1u);
        EXPECT_EQ(Engine::RendererUtils::GetRenderers(shown->GetGameObject()).size(), 3u) << "body, head and weapon";
        const auto& cached = shown->CachedRenderers();
        EXPECT_NE(std::find(cached.begin(), cached.end(), inHand.front()), cached.end())
            << "the weapon does not fade and flash with the model";
    }

    Engine::Testing::TempDir prefs{"ruvo-local-match-skins"};
    ::SoundManager* sounds = nullptr;
};

TEST_P(LocalMatchSkinsTest, TheLocalPlayerWearsItsSelectedSkinAndTheBotsTheirCharactersOwnLook) {
    const Look& want = GetParam();
    if (!want.selectedSkin.empty()) RuvanSkinsManager::SetCurrentSkin(want.selectedSkin);
    ASSERT_EQ(RuvanSkinsManager::GetRuvanCurrentSkinId(want.ruvan), want.selectedSkin);
    ShortMatch("battle_royale", 30);
    // As the lobby starts it: the character with the skin selected for it.
    auto* match =
        RunUntilFightStart("battle_royale", 10, want.ruvan, RuvanSkinsManager::GetRuvanCurrentSkinId(want.ruvan));
    ASSERT_NE(match, nullptr);
    rt.StepFrames(5, Frame);
    ASSERT_NE(match->LocalPlayer(), nullptr);
    auto* local = match->LocalPlayer()->SceneObject().GetComponent<Ruvo::Match::Player>();
    ASSERT_NE(local, nullptr);
    ASSERT_EQ(local->RuvanId(), want.ruvan);
    ExpectLook(*local, want.model, want.weapon);

    int bots = 0;
    Ruvo::Match::Player* bot = nullptr;
    for (auto* player : match->PlayerEntitiesManager()->Players()) {
        auto* entity = dynamic_cast<Ruvo::Match::Player*>(player);
        if (!entity || entity == local || entity->IsNPC()) continue;  // the arena's guards are no roster characters
        ++bots;
        if (!bot || glm::distance(entity->Position(), local->Position()) < glm::distance(bot->Position(), local->Position()))
            bot = entity;
        ExpectLook(*entity, "Models/" + entity->RuvanId(), Ruvo::Art::WeaponModelName(entity->RuvanId()));
    }
    EXPECT_GE(bots, 9);

    // The local player's shot sounds its look's clip; the nearest bot's shot its weapon's own.
    auto* fire = local->GetGameObject().GetComponent<Ruvo::Match::PlayerFireController>();
    auto* weapon = local->GetGameObject().GetComponent<Ruvo::Match::PlayerWeaponController>();
    ASSERT_TRUE(fire && weapon);
    ASSERT_TRUE(rt.StepUntil([&] { return weapon->CanFireRegularShot(); }, 10 * 30, Frame));
    // Counted within one frame: the bots' own shots sound between frames only.
    const std::string own = "Sounds/Shot";
    int skinShots = Playing(want.shot), ownShots = Playing(own);
    fire->ClientRequestFireRegularShot();
    EXPECT_EQ(Playing(want.shot), skinShots + 1) << "the local player's shot did not play " << want.shot;
    if (want.shot != own) EXPECT_EQ(Playing(own), ownShots) << "the weapon's own clip played too";
    rt.StepFrames(20, Frame);  // the clips end
    ASSERT_NE(bot, nullptr);
    ASSERT_LT(glm::distance(bot->Position(), local->Position()), sounds->maxEnvironmentCameraDistanceToPlaySounds)
        << "no bot within hearing of the local player's camera";
    auto* botAnimator = dynamic_cast<Ruvo::Match::PlayerAnimator*>(bot->PlayerAnimator());
    ASSERT_NE(botAnimator, nullptr);
    skinShots = Playing(want.shot);
    ownShots = Playing(own);
    botAnimator->HandlePlayerAttackAnimation(bot->Position() + glm::vec3(0.0f, 0.0f, 3.0f), false);
    EXPECT_EQ(Playing(own), ownShots + 1) << "bot " << bot->RuvanId();
    if (want.shot != own) EXPECT_EQ(Playing(want.shot), skinShots) << "a bot sounded the local player's skin";
    EXPECT_FALSE(log.Contains("No weapon model"));
    EXPECT_FALSE(log.Contains("No data for skin"));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LocalMatchSkinsTest,
    ::testing::Values(
        // A whole skin: its model, its weapon, its shot.
        Look{"blaze", "blaze_ember", "Skins/blaze_ember/Model", "Skins/blaze_ember/Weapon", "Skins/blaze_ember/Shot"},
        // A skin with its model only: the character's own weapon and sounds.
        Look{"frost", "frost_glacier", "Skins/frost_glacier/Model", "Models/Weapons/frost", "Sounds/Shot"},
        // A skin with pictures only, and no skin at all: the character's own look.
        Look{"blaze", "blaze_solar", "Models/blaze", "Models/Weapons/blaze", "Sounds/Shot"},
        Look{"thorn", "", "Models/thorn", "Models/Weapons/thorn", "Sounds/Shot"}),
    [](const ::testing::TestParamInfo<Look>& info) {
        return info.param.ruvan + (info.param.selectedSkin.empty() ? std::string("_none") : "_" + info.param.selectedSkin);
    });

}  // namespace
