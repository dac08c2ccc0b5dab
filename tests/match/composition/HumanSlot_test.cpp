// A human slot on a composed server: its bot brain plays it until a real client connects with
// the slot's secret, which takes the slot over; a wrong secret changes nothing. A client that
// drops leaves the slot to its bot brain until it comes back with the secret.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "contracts/players/IBotPlayer.h"
#include "engine/core/World.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ClientCollidersManager.h"
#include "match/core/MatchManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/players/Player.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;

const char* kOneHumanConfig = R"({"seed":5,"match_type":"battle_royale","player_count":1,"max_players":4,
  "players":[{"id":"acc-1","secret":"HUMAN-SLOT-SECRET-1","name":"Ann","team_id":0,"stars":120,"metadata":{"ruvan":"blaze"}}]})";

class HumanSlotTest : public ComposedServerFixture {
protected:
    void TearDown() override {
        for (auto& c : clients) c->ShutdownImmediate();
        drivers.clear();
        ComposedServerFixture::TearDown();
    }
    // Starts the match of one human slot and returns its player entity (a bot until taken).
    Ruvo::Match::Player* StartOneHumanMatch() {
        StartServer("human-slot");
        backend->Post("/__test/link/initialize_game", {{"config", kOneHumanConfig}});
        EXPECT_TRUE(PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }));
        EXPECT_TRUE(PumpUntil([&] { return LinkServer()["ready"] == true; }));
        manager = MatchManager::Current();
        return manager ? dynamic_cast<Ruvo::Match::Player*>(manager->AuthorityMatchPlayerManager->GetAll()[0].PlayerInstance)
                       : nullptr;
    }
    Ruvo::Match::MatchPlayerData Slot() const { return manager->AuthorityMatchPlayerManager->GetAll()[0]; }
    // The server's end of a client layer (its connection with the client's local port).
    Engine::Net::Connection* ServerSideOf(const Engine::Net::NetworkLayer& client) const {
        for (Engine::Net::Connection* c : Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer()->Connections())
            if (c->Remote().port == client.LocalPort()) return c;
        return nullptr;
    }
    Engine::Net::NetworkLayer& Connect(const std::string& secret, int ruvanIndex = 0) {
        clients.push_back(std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared()));
        tokens.push_back(std::make_unique<Ruvo::Match::Net::NetworkTokenRegistrer>());
        auto& client = *clients.back();
        client.AddListener(tokens.back().get());
        drivers.push_back(std::make_unique<Engine::Net::FrameLoopDriver>(client));
        EXPECT_TRUE(client.StartClient());
        const int port = Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer()->LocalPort();
        client.Connect(Engine::Net::Endpoint{"127.0.0.1", static_cast<uint16_t>(port)},
                       std::make_shared<PlayerConnectionToken>(ruvanIndex, "client", secret));
        return client;
    }
    std::vector<std::unique_ptr<Engine::Net::NetworkLayer>> clients;
    std::vector<std::unique_ptr<Ruvo::Match::Net::NetworkTokenRegistrer>> tokens;
    std::vector<std::unique_ptr<Engine::Net::FrameLoopDriver>> drivers;
    MatchManager* manager = nullptr;
};

TEST_F(HumanSlotTest, SlotSecretTakesTheSlotFromItsBotWrongSecretChangesNothing) {
    StartServer("human-slot");
    backend->Post("/__test/link/initialize_game", {{"config", kOneHumanConfig}});
    ASSERT_TRUE(PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }));
    MatchManager* manager = MatchManager::Current();
    ASSERT_TRUE(PumpUntil([&] { return LinkServer()["ready"] == true; }));
    const auto slots = manager->AuthorityMatchPlayerManager->GetAll();
    ASSERT_EQ(slots.size(), 4u);
    ASSERT_TRUE(slots[0].IsHumanPlayer);
    auto* human = dynamic_cast<Ruvo::Match::Player*>(slots[0].PlayerInstance);
    ASSERT_NE(human, nullptr);
    // Until its player comes the slot is a real player entity driven by a bot brain.
    EXPECT_TRUE(human->IsBot());
    ASSERT_NE(human->BotBrainActivator(), nullptr);

    auto& wrong = Connect("NOT-A-SLOT-SECRET");
    rt.StepFrames(10, 0.05);
    EXPECT_FALSE(wrong.IsConnected());
    EXPECT_TRUE(human->IsBot());
    EXPECT_EQ(manager->AuthorityMatchPlayerManager->GetAll()[0].ConnectionAssignments, 0);

    auto& slot = Connect("HUMAN-SLOT-SECRET-1");
    ASSERT_TRUE(PumpUntil([&] { return slot.IsConnected(); }, 10.0));
    ASSERT_TRUE(PumpUntil([&] { return !human->IsBot(); }, 10.0));
    const auto after = manager->AuthorityMatchPlayerManager->GetAll();
    EXPECT_EQ(after[0].ConnectionAssignments, 1);
    EXPECT_EQ(human->Entity()->Controller() != nullptr, true);
    for (size_t i = 1; i < after.size(); ++i) EXPECT_TRUE(after[i].PlayerInstance->IsBot()) << i;
    EXPECT_FALSE(log.Contains("HUMAN-SLOT-SECRET-1"));
}

TEST_F(HumanSlotTest, ADroppedPlayerIsPlayedByItsBotAndTakesItsSlotBackWithItsSecret) {
    Ruvo::Match::Player* human = StartOneHumanMatch();
    ASSERT_NE(human, nullptr);
    auto& first = Connect("HUMAN-SLOT-SECRET-1");
    ASSERT_TRUE(PumpUntil([&] { return first.IsConnected() && !human->IsBot(); }, 10.0));
    ASSERT_NE(human->Entity()->Controller(), nullptr);

    // The client goes (and says so): its bot brain plays the slot, nobody controls the entity.
    first.Shutdown();
    ASSERT_TRUE(PumpUntil([&] { return human->IsBot(); }, 10.0));
    EXPECT_EQ(human->Entity()->Controller(), nullptr);
    EXPECT_EQ(Slot().Connection, nullptr);

    // Meanwhile a wrong secret changes nothing.
    auto& wrong = Connect("NOT-A-SLOT-SECRET");
    rt.StepFrames(10, 0.05);
    EXPECT_FALSE(wrong.IsConnected());
    EXPECT_TRUE(human->IsBot());
    EXPECT_EQ(Slot().ConnectionAssignments, 1);

    // Back with the slot's secret: the slot is the new connection's again.
    auto& back = Connect("HUMAN-SLOT-SECRET-1");
    ASSERT_TRUE(PumpUntil([&] { return back.IsConnected() && !human->IsBot(); }, 10.0));
    Engine::Net::Connection* serverSide = ServerSideOf(back);
    ASSERT_NE(serverSide, nullptr);
    EXPECT_EQ(human->Entity()->Controller(), serverSide);
    EXPECT_EQ(Slot().ConnectionId, serverSide->Id());
    EXPECT_EQ(Slot().ConnectionAssignments, 2);
    EXPECT_FALSE(log.Contains("HUMAN-SLOT-SECRET-1"));
}

TEST_F(HumanSlotTest, AComebackBeforeTheServerSawTheDropTakesTheSlotAndTheOldConnectionsEndLeavesIt) {
    Ruvo::Match::Player* human = StartOneHumanMatch();
    ASSERT_NE(human, nullptr);
    auto& first = Connect("HUMAN-SLOT-SECRET-1");
    ASSERT_TRUE(PumpUntil([&] { return first.IsConnected() && !human->IsBot(); }, 10.0));
    Engine::Net::Connection* old = ServerSideOf(first);
    ASSERT_NE(old, nullptr);
    const auto oldId = old->Id();
    // The first client falls silent: the server still holds its connection.
    drivers[0].reset();

    auto& back = Connect("HUMAN-SLOT-SECRET-1");
    ASSERT_TRUE(PumpUntil([&] { return back.IsConnected() && ServerSideOf(back); }, 10.0));
    // The older connection is closed, and its end leaves the slot with the newer one.
    ASSERT_TRUE(PumpUntil([&] {
        auto* layer = Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer();
        return layer->FindConnection(oldId) == nullptr;
    }, 10.0));
    rt.StepFrames(10, 0.05);
    EXPECT_FALSE(human->IsBot());
    EXPECT_EQ(human->Entity()->Controller(), ServerSideOf(back));
    EXPECT_EQ(Slot().ConnectionId, ServerSideOf(back)->Id());
    EXPECT_EQ(Slot().ConnectionAssignments, 2);
}

// The host sends a client the player entities near that client's own player first: each
// entity's state priority toward the client's connection falls with the distance.
TEST_F(HumanSlotTest, EachPlayerIsSentToAClientByItsDistanceToThatClientsPlayer) {
    Ruvo::Match::Player* human = StartOneHumanMatch();
    ASSERT_NE(human, nullptr);
    auto& client = Connect("HUMAN-SLOT-SECRET-1");
    ASSERT_TRUE(PumpUntil([&] {
        auto* c = ServerSideOf(client);
        return c && c->UserData.has_value() && !human->IsBot();
    }, 10.0));
    Engine::Net::Connection& connection = *ServerSideOf(client);
    const glm::vec3 viewer = human->SceneObject().GetTransform().Position();
    int farOnes = 0;
    for (const auto& slot : manager->AuthorityMatchPlayerManager->GetAll()) {
        auto* player = slot.PlayerInstance;
        ASSERT_TRUE(player && player->Entity());
        const float distance = std::round(glm::distance(player->SceneObject().GetTransform().Position(), viewer));
        farOnes += distance > 0.0f;
        EXPECT_FLOAT_EQ(player->Entity()->StatePriority(connection, 2), 2.0f - distance + 1000.0f) << slot.AccountId;
    }
    EXPECT_GT(farOnes, 0);
    // The host keeps every destructible's colliders: no client colliders manager on its arena.
    EXPECT_EQ(Engine::World::FindObjectOfType<Ruvo::Match::ClientCollidersManager>(), nullptr);
}

TEST_F(HumanSlotTest, AConnectTokenWhoseCharacterIndexIsNotInTheCharacterListIsRefused) {
    Ruvo::Match::Player* human = StartOneHumanMatch();
    ASSERT_NE(human, nullptr);
    for (const int index : {9999, -1}) {
        const std::string refusal = "tried to join with character index " + std::to_string(index) +
                                    ", which is not in the character list";
        auto& client = Connect("HUMAN-SLOT-SECRET-1", index);
        ASSERT_TRUE(PumpUntil([&] { return log.Contains(Engine::LogLevel::Warning, refusal); }, 10.0)) << index;
        ASSERT_TRUE(PumpUntil([&] { return !client.IsConnected() && !ServerSideOf(client); }, 10.0)) << index;
        EXPECT_TRUE(human->IsBot());
        EXPECT_EQ(Slot().ConnectionAssignments, 0);
        EXPECT_EQ(Slot().Connection, nullptr);
    }
    // A character of the list takes the slot.
    auto& good = Connect("HUMAN-SLOT-SECRET-1", 0);
    ASSERT_TRUE(PumpUntil([&] { return good.IsConnected() && !human->IsBot(); }, 10.0));
    EXPECT_EQ(Slot().ConnectionAssignments, 1);
    EXPECT_FALSE(log.Contains("HUMAN-SLOT-SECRET-1"));
}

}  // namespace
}  // namespace Ruvo::Testing
