// Golden and hidden crates on a composed dedicated server against the dev backend: the
// backend's golden-crate settings place golden crates in the arena's grass, away from walls,
// each hidden from every team without a player near; a joining client gets its own team's view
// and is told, over real loopback, when its player comes near one and leaves. A settings request
// the backend never answers ends at its deadline and the match goes on without golden crates.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/arena/Destructible.h"
#include "match/arena/EnvironmentAssetHandler.h"
#include "match/arena/Grass.h"
#include "match/arena/crates/ArenaCratesManager.h"
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"
#include "match/core/MatchManager.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/ArenaObjectEvents.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/players/Player.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::ArenaCratesManager;
using Ruvo::Match::AuthorityArenaCrate;
using Ruvo::Match::MatchManager;
using Ruvo::Match::Data::ArenaCrateType;

const char* kOneHumanConfig = R"({"seed":11,"match_type":"battle_royale","player_count":1,"max_players":4,
  "players":[{"id":"acc-1","secret":"CRATES-SLOT-SECRET","name":"Ann","team_id":0,"stars":120,"metadata":{"ruvan":"blaze"}}]})";

// What one client learns of the crates: id -> (kind, visible to it).
struct CrateViews : Ruvo::Match::Net::GlobalEventListener {
    std::map<int, std::pair<int, bool>> crates;
    int visibilityUpdates = 0;
    void OnEvent(Ruvo::Match::Net::ArenaCrateCreated& e) override { crates[e.GetId()] = {e.GetCrateType(), e.GetIsVisible()}; }
    void OnEvent(Ruvo::Match::Net::ArenaCrateVisibilityUpdate& e) override {
        crates[e.GetId()].second = e.GetIsVisible();
        ++visibilityUpdates;
    }
};

class CratesOnComposedServer : public ComposedServerFixture {
protected:
    void SetUp() override {
        ComposedServerFixture::SetUp();
        Ruvo::Match::AuthorityGoldenArenaCratesManager::ResetForTesting();
    }
    void TearDown() override {
        if (client) {
            client->RemoveListener(&views);
            client->RemoveListener(&tokens);
            client->ShutdownImmediate();
        }
        driver.reset();
        client.reset();
        Ruvo::Match::AuthorityGoldenArenaCratesManager::ResetForTesting();
        ComposedServerFixture::TearDown();
    }
    void ReplyGoldenSettings(const nlohmann::json& reply) {
        backend->Post("/__test/link/call_reply", {{"ep", "get_match_golden_crate_settings"}, {"reply", reply}});
    }
    // A client taking the human slot, reporting ready as the game does.
    void JoinAndReportReady() {
        client = std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared());
        client->AddListener(&tokens);
        client->AddListener(&views);
        driver = std::make_unique<Engine::Net::FrameLoopDriver>(*client);
        ASSERT_TRUE(client->StartClient());
        const int port = Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer()->LocalPort();
        client->Connect(Engine::Net::Endpoint{"127.0.0.1", static_cast<uint16_t>(port)},
                        std::make_shared<PlayerConnectionToken>(0, "client", "CRATES-SLOT-SECRET"));
        ASSERT_TRUE(PumpUntil([&] { return client->IsConnected(); }, 10.0));
        Ruvo::Match::Net::PlayerReadyForMatchEvent::Create(*client, Engine::Net::GlobalTarget::OnlyServer).Send(*client);
    }
    static ArenaCratesManager* Crates() { return Engine::World::FindObjectOfType<ArenaCratesManager>(); }
    // The crates are made once the arena is loaded (a frame or so after the server is ready).
    bool CratesMade() {
        return PumpUntil([] {
            ArenaCratesManager* manager = Crates();
            return manager && manager->AuthorityLogic() && !manager->AuthorityLogic()->Crates().empty();
        });
    }

    Ruvo::Match::Net::NetworkTokenRegistrer tokens;
    CrateViews views;
    std::unique_ptr<Engine::Net::NetworkLayer> client;
    std::unique_ptr<Engine::Net::FrameLoopDriver> driver;
};

TEST_F(CratesOnComposedServer, GoldenCratesHideInGrassAndTheJoinerSeesItsTeamsView) {
    ReplyGoldenSettings({{"status", 0},          {"reason", ""},        {"data_exists", true},
                         {"min_distance_from_center", 5}, {"max_distance_from_center", 40}, {"max_crates", 3},
                         {"currency", 30},       {"hp", 1200},         {"detection_distance", 3.0},
                         {"detection_check_cooldown", 0.25}});
    StartServer("golden-crates");
    backend->Post("/__test/link/initialize_game", {{"config", kOneHumanConfig}});
    ASSERT_TRUE(PumpUntil([&] { return LinkServer()["ready"] == true; }));
    ASSERT_EQ(Calls("get_match_golden_crate_settings"), 1);
    ASSERT_TRUE(CratesMade());
    ArenaCratesManager* manager = Crates();
    // The server shows nothing: no client half, no crate model.
    EXPECT_EQ(manager->ClientLogic(), nullptr);
    EXPECT_FALSE(Engine::SceneManager::HasTemplate("Crate_Golden"));
    EXPECT_TRUE(Engine::World::FindObjectsOfType<EnvironmentAssetHandler>(true).empty());
    auto* arena = Engine::World::FindObjectOfType<::Arena>();
    ASSERT_NE(arena, nullptr);
    ASSERT_NE(arena->GrassManager(), nullptr);

    // Three golden crates, each on a grass tile of the band, hidden from everyone for now.
    std::vector<AuthorityArenaCrate*> golden;
    for (AuthorityArenaCrate* crate : manager->AuthorityLogic()->Crates()) {
        if (crate->CrateData()->Type() != ArenaCrateType::Golden) {
            EXPECT_TRUE(crate->IsVisibleToTeamId(0)) << crate->Id();
            continue;
        }
        golden.push_back(crate);
        const glm::vec3 at = crate->Position();
        EXPECT_TRUE(arena->GrassManager()->IsPositionInGrass(at)) << crate->Id();
        EXPECT_GE(glm::length(at), 5.0f);
        EXPECT_LE(glm::length(at), 40.0f);
        EXPECT_EQ(crate->HPMax(), 1200);
        ASSERT_TRUE(crate->DropResult().has_value());
        EXPECT_EQ(crate->DropResult()->Type, Ruvo::Match::Data::PickupType::RuvoCoin10);
        EXPECT_EQ(crate->DropResult()->Amount, 30);
        EXPECT_TRUE(crate->HasTeamDetector()) << crate->Id();
        EXPECT_FALSE(crate->VisibleForAll()) << crate->Id();
    }
    ASSERT_EQ(golden.size(), 3u);

    MatchManager* match = MatchManager::Current();
    ASSERT_NE(match, nullptr);
    const auto slot = match->AuthorityMatchPlayerManager->GetAll()[0];
    auto* human = dynamic_cast<Ruvo::Match::Player*>(slot.PlayerInstance);
    ASSERT_NE(human, nullptr);
    JoinAndReportReady();
    const size_t total = manager->AuthorityLogic()->Crates().size();
    ASSERT_TRUE(PumpUntil([&] { return views.crates.size() == total; }, 10.0));
    ASSERT_TRUE(PumpUntil([&] { return !human->IsBot(); }, 10.0));

    // The joiner's view is its own team's, crate by crate.
    for (AuthorityArenaCrate* crate : manager->AuthorityLogic()->Crates())
        EXPECT_EQ(views.crates[crate->Id()].second, crate->IsVisibleToTeamId(slot.TeamId)) << crate->Id();

    // Its player comes to a golden crate: the crate shows to that team (and is told to the
    // client); it leaves: hidden again.
    AuthorityArenaCrate* watched = golden.front();
    const int id = watched->Id();
    human->SetPosition(watched->Position() + glm::vec3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return views.crates[id].second; }, 10.0));
    EXPECT_TRUE(watched->IsVisibleToTeamId(slot.TeamId));
    human->SetPosition(glm::vec3(1000.0f, 0.0f, 0.0f));
    ASSERT_TRUE(PumpUntil([&] { return !views.crates[id].second; }, 10.0));
    EXPECT_FALSE(watched->IsVisibleToTeamId(slot.TeamId));

    // The grass under it breaks: it shows to everyone for good.
    Ruvo::Match::Grass* tile = arena->GrassManager()->TileAt(::Arena::GetRowColumn(watched->Position()));
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->GetDestructible(), nullptr);
    Ruvo::Match::DamageData hit;
    hit.Damage = 100000;
    tile->GetDestructible()->TakeDamage(hit);
    EXPECT_TRUE(watched->VisibleForAll());
    EXPECT_FALSE(watched->HasTeamDetector());
    for (int team : match->TeamsManager()->AuthorityAllTeamIds()) EXPECT_TRUE(watched->IsVisibleToTeamId(team)) << team;
    ASSERT_TRUE(PumpUntil([&] { return views.crates[id].second; }, 10.0));
    rt.StepFrames(20, 0.05);
    EXPECT_TRUE(views.crates[id].second);
}

TEST_F(CratesOnComposedServer, UnansweredGoldenSettingsEndAtTheDeadlineAndTheMatchGoesOn) {
    backend->Post("/__test/link/withhold_call", {{"ep", "get_match_golden_crate_settings"}, {"withhold", true}});
    StartServer("golden-crates-unanswered");
    backend->Post("/__test/link/initialize_game", {{"config", kOneHumanConfig}});
    ASSERT_TRUE(PumpUntil([&] { return LinkServer()["ready"] == true; }, 40.0));
    EXPECT_EQ(Calls("get_match_golden_crate_settings"), 1);
    // The settings' own deadline or the match flow's, whichever comes first (both 10 s).
    EXPECT_TRUE(log.Contains("No golden crate settings within 10 s: golden crates off") ||
                log.Contains("Golden crate settings did not arrive in time"));
    EXPECT_FALSE(Ruvo::Match::AuthorityGoldenArenaCratesManager::IsGoldenCratesActive());
    ASSERT_TRUE(CratesMade());
    for (AuthorityArenaCrate* crate : Crates()->AuthorityLogic()->Crates())
        EXPECT_NE(crate->CrateData()->Type(), ArenaCrateType::Golden);
}

}  // namespace
}  // namespace Ruvo::Testing
