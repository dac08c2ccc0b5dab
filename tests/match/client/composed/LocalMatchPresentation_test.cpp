// A local match on the phone with the real controls, overlay and displays installed as main()
// installs them: the authority and the client half in one process, the local player and nine bots, the
// real players, arena and bots. The overlay comes from its template, fades in, counts the
// players; every player wears a display; the kills the bots make reach the kill feed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/match/core/localplay/BackendTableFiles.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/matchclient/IMatchUI.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/hud/PlayerHudDisplay.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/client/ui/MatchUI.h"
#include "match/composition/MatchComposition.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/ShellHooks.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/Player.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo;

namespace {

// The fixture builds the whole start-up by hand instead of using the shared match fixture:
// content, match service, composition, presentation, data tables and network service, in that
// order. The test then plays one match from countdown to spectating. It checks the overlay and
// every player's display first, while all ten are alive, and only afterwards forces three deaths,
// because those change the counter, the feed and the local player's mode. Everything is stepped
// with this one frame length.
constexpr double Frame = 1.0 / 30.0;

class LocalMatchPresentationTest : public ::testing::Test {
protected:
    // Order matters: the game data object exists before loaders and tables are used, and the
    // attacks are joined to the characters only after both data stores have been loaded. The local
    // server port is derived from the process id (45123 gives 25123), so two test processes
    // running at once are unlikely to pick the same one.
    void SetUp() override {
        // Closed before the path changes, so that preferences opened earlier do not stay in use;
        // from here on they belong in the temporary directory.
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(prefs.Str());
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        Data::MatchTypeContent::BuildLoaders(false);
        Match::MatchScene::Register();
        Match::MatchService::ResetForTesting();
        Match::MatchService::Initialize(&masks);
        // The composition before the tables, as main() does: it installs the weapon factory.
        Match::InstallShellHooks();
        Match::MatchComposition::Install();
        Match::InstallMatchControls();
        Match::InstallMatchClientUI();
        Ruvo::Testing::BackendTablesFromFiles();
        Data::BackendRuvanDataStore::LoadData().Done();
        Data::BackendAttacksDataStore::LoadData().Done();
        rt.Step();
        Data::GameData::Instance()->AddAttacksDataToRuvans();
        // Teams of one and ten of them make ten participants, which is where the counts of 10
        // further down come from.
        Data::GameData::Instance()->GetMatchTypeByID("battle_royale")->SetMaxTeamSizeAndCount(1, 10);
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Helpers::RuvoScenesManager>();
        Match::MatchSettingsStore::SetData(Match::MatchSettings::BuiltInRows());
        // The name carries markup on purpose: the display check later expects the tags to come
        // through unchanged in the text.
        AccountHooks::AccountName = [] { return std::string("Local <b>Hero</b>"); };
        ::Bootstrap::LocalPlayServerPort = 20000 + static_cast<int>(::getpid() % 20000);
        Match::Networking::MatchNetworkService::CreateNew();
        rt.Step();
    }
    // Puts back the process-wide state that the set-up changed, so that later tests in the same
    // process do not inherit it. The match service is reset first, while the layer masks it was
    // given by address still exist.
    void TearDown() override {
        Match::MatchService::ResetForTesting();
        Data::BackendTables::SetRouteForTesting(nullptr);
        Data::BackendRuvanDataStore::ResetForTesting();
        Data::BackendAttacksDataStore::ResetForTesting();
        Engine::Resources::SetRoot("");
        ::Bootstrap::LocalPlayServerPort = 0;
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }

    // Returns an empty list while there is no match or no entity manager, and leaves out entries
    // that are not of the concrete player type.
    std::vector<Match::Player*> Players() const {
        std::vector<Match::Player*> out;
        auto* m = Match::MatchManager::Current();
        if (m && m->PlayerEntitiesManager())
            for (auto* p : m->PlayerEntitiesManager()->Players())
                if (auto* player = dynamic_cast<Match::Player*>(p)) out.push_back(player);
        return out;
    }

    // Members are destroyed in reverse order, so the runtime goes before the temporary directory
    // that holds its preferences.
    Engine::Testing::TempDir prefs{"ruvo-match-client-composed"};
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture quiet;
    Match::Core::RuvoLayerMaskSettings masks;
};

}  // namespace

TEST_F(LocalMatchPresentationTest, TheOverlayAndDisplaysFollowTheLocalMatch) {
    Match::LocalPlayManager::StartLocalPlay("battle_royale", false, "blaze", "", 0.0f, std::nullopt, false);
    // Waits for the fight itself, not just for the match: the start data must have arrived and the
    // client's server clock must have reached the start time. The limit is 1800 frames, 60 s of
    // stepped time.
    ASSERT_TRUE(rt.StepUntil(
        [] {
            auto* m = Match::MatchManager::Current();
            return m && m->ClientGameStartData && m->ClientServerTime() >= m->ClientGameStartData->GameStartTime;
        },
        60 * 30, Frame));
    auto* m = Match::MatchManager::Current();
    auto* ui = dynamic_cast<Match::MatchUI*>(m->MatchUI);
    ASSERT_NE(ui, nullptr) << "the overlay is made from its template";
    EXPECT_EQ(Match::IMatchUI::Instance(), ui);
    // The local player was found in the frame the overlay was made, and its controller took
    // the movement stick from the overlay at once.
    auto* movement = dynamic_cast<Match::RuvoJoystick*>(ui->MovementJoystick());
    ASSERT_NE(movement, nullptr);
    EXPECT_TRUE(movement->IsActivated());
    rt.StepFrames(75, Frame);  // past the 2 s fade-in
    EXPECT_FLOAT_EQ(ui->_generalCanvasGroup.Get()->Alpha(), 1.0f);

    const auto players = Players();
    // NPCs are left out of this count, but the loop after it still requires a display on them too.
    int regular = 0;
    for (Match::Player* player : players)
        if (!player->IsNPC()) ++regular;
    ASSERT_EQ(regular, 10);
    for (Match::Player* player : players) {
        auto* hud = player->GetGameObject().GetComponentInChildren<Match::PlayerHudDisplay>(true);
        ASSERT_NE(hud, nullptr) << player->PlayerName();
        ASSERT_NE(hud->ActiveHpBar(), nullptr) << player->PlayerName();
        const bool local = player == m->LocalPlayer();
        // With one player to a team, everybody except the local player has to wear the enemy look.
        EXPECT_EQ(hud->ActiveBarIsEnemyLook(), !local) << player->PlayerName();
        if (local) EXPECT_EQ(hud->_playerNameText.Get()->GetText(), "Local <b>Hero</b>");
    }
    auto* counter = ui->_playersCounterText.Get();
    EXPECT_TRUE(counter->GetGameObject().ActiveSelf());
    EXPECT_EQ(counter->GetText(), "10");

    // Two bots die by other players' hands, then the local player: the kills fill the feed in
    // order, one banner at a time, and the local player's death starts spectating.
    auto* feed = ui->AnnouncementsManager();
    ASSERT_NE(feed, nullptr);
    std::vector<Match::Player*> bots;
    Match::Player* local = nullptr;
    for (auto* p : players) {
        if (p == m->LocalPlayer()) local = p;
        else if (!p->IsNPC()) bots.push_back(p);
    }
    ASSERT_NE(local, nullptr);
    // Indices 0 to 3 are used below, as two victims and two killers.
    ASSERT_GE(bots.size(), 4u);
    // Damage is one more than the victim's HP at the moment of the call, so 3000 HP takes 3001.
    // Invincibility is ignored, so that a protected player dies from the single hit as well.
    auto kill = [](Match::Player& dead, Match::Player& killer) {
        Match::DamageData hit;
        hit.Damage = dead.HP() + 1;
        hit.DamageDealer = &killer;
        hit.IgnoreInvincibility = true;
        dead.TakeDamage(hit);
    };
    // All three deaths happen before the next frame, so the feed has to queue them. The first and
    // third share a killer but not a victim, which keeps every name pair distinct.
    kill(*bots[0], *bots[1]);
    kill(*bots[2], *bots[3]);
    kill(*local, *bots[1]);
    std::vector<std::pair<std::string, std::string>> shown;
    // Twelve seconds are watched, so that three banners shown one after another have time to
    // appear.
    for (int f = 0; f < 12 * 30; ++f) {
        rt.Step(Frame);
        for (auto* banner : feed->ActiveAnnouncements()) {
            std::pair<std::string, std::string> names{banner->_killerAvatar.Get()->_name.Get()->GetText(),
                                                      banner->_deadAvatar.Get()->_name.Get()->GetText()};
            // A banner stays up for many frames, so its pair is recorded only when it differs from
            // the last one. Two banners up at once would make the pairs alternate and the list
            // grow beyond three, so the comparison below also proves that they take turns.
            if (shown.empty() || shown.back() != names) shown.push_back(names);
        }
    }
    // Each pair is killer first, then victim, in the order of the kills above.
    const std::vector<std::pair<std::string, std::string>> expected{{bots[1]->PlayerName(), bots[0]->PlayerName()},
                                                                    {bots[3]->PlayerName(), bots[2]->PlayerName()},
                                                                    {bots[1]->PlayerName(), local->PlayerName()}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(m->IsSpectateMode);
    EXPECT_TRUE(ui->_exitMatchOnSpectateButton.Get()->GetGameObject().ActiveSelf());
    // Ten players less the three killed.
    EXPECT_EQ(counter->GetText(), "7");
}
