// A human slot on a composed server: its bot brain plays it until a real client connects with
// the slot's secret, which takes the slot over; a wrong secret changes nothing.
#include <gtest/gtest.h>

#include "contracts/players/IBotPlayer.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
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
    Engine::Net::NetworkLayer& Connect(const std::string& secret) {
        clients.push_back(std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared()));
        tokens.push_back(std::make_unique<Ruvo::Match::Net::NetworkTokenRegistrer>());
        auto& client = *clients.back();
        client.AddListener(tokens.back().get());
        drivers.push_back(std::make_unique<Engine::Net::FrameLoopDriver>(client));
        EXPECT_TRUE(client.StartClient());
        const int port = Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer()->LocalPort();
        client.Connect(Engine::Net::Endpoint{"127.0.0.1", static_cast<uint16_t>(port)},
                       std::make_shared<PlayerConnectionToken>(0, "client", secret));
        return client;
    }
    std::vector<std::unique_ptr<Engine::Net::NetworkLayer>> clients;
    std::vector<std::unique_ptr<Ruvo::Match::Net::NetworkTokenRegistrer>> tokens;
    std::vector<std::unique_ptr<Engine::Net::FrameLoopDriver>> drivers;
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

}  // namespace
}  // namespace Ruvo::Testing
