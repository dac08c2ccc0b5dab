// The team bases and the bubble shields in a composed match: a base structure hit by an enemy
// drops its coins for the dealer and tells the clients its hit points; a drop area's emptied
// pools knock coins out of its team's unlocked currency for the dealer and fire the team's
// BaseHit; the bubbles of the start and of a respawn reach a connected client.
#include <gtest/gtest.h>

#include <vector>

#include "contracts/arena/IArena.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/PlayerEffectEvents.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/Player.h"
#include "match/players/PlayerPickupsManager.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::DamageData;
using Ruvo::Match::MatchManager;
using Ruvo::Match::Player;

// What a connected client hears of the bases and the shields.
class HeardEvents : public Ruvo::Match::Net::GlobalEventListener {
public:
    struct Bubble {
        int PlayerId;
        float GrowDuration;
    };
    struct Status {
        int TeamId, StructureId, Hp;
    };
    void OnEvent(Ruvo::Match::Net::CreatePlayerBubbleEvent& e) override {
        bubbles.push_back({e.GetPlayerId(), e.GetGrowDuration()});
    }
    void OnEvent(Ruvo::Match::Net::CreateBubbleForAllPlayersEvent&) override { ++bubblesForAll; }
    void OnEvent(Ruvo::Match::Net::TeamBaseStructureStatusEvent& e) override {
        statuses.push_back({e.GetTeamId(), e.GetTeamStructureId(), e.GetHp()});
    }
    using Ruvo::Match::Net::GlobalEventListener::OnEvent;
    std::vector<Bubble> bubbles;
    int bubblesForAll = 0;
    std::vector<Status> statuses;
};

const char* kBaseBustersOneHuman = R"({"seed":7,"match_type":"base_busters","player_count":1,"max_players":4,
  "players":[{"id":"acc-1","secret":"BASES-SLOT-SECRET","name":"Ann","team_id":0,"stars":120,"metadata":{"ruvan":"blaze"}}]})";

DamageData Hit(Player* dealer, int damage) {
    DamageData d;
    d.Damage = damage;
    d.DamageDealer = dealer;
    return d;
}

class TeamBasesAndShieldsTest : public ComposedServerFixture {
protected:
    void TearDown() override {
        if (client) {
            client->RemoveListener(heard);
            client->RemoveListener(tokens.get());
            client->ShutdownImmediate();
        }
        driver.reset();
        ComposedServerFixture::TearDown();
    }
    void Connect(const std::string& secret) {
        client = std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared());
        tokens = std::make_unique<Ruvo::Match::Net::NetworkTokenRegistrer>();
        heard = Engine::GameObject::Create("HeardEvents")->AddComponent<HeardEvents>();
        client->AddListener(tokens.get());
        client->AddListener(heard);
        driver = std::make_unique<Engine::Net::FrameLoopDriver>(*client);
        ASSERT_TRUE(client->StartClient());
        const int port = Ruvo::Match::Networking::MatchNetworkService::Instance()->Layer()->LocalPort();
        client->Connect(Engine::Net::Endpoint{"127.0.0.1", static_cast<uint16_t>(port)},
                        std::make_shared<PlayerConnectionToken>(0, "client", secret));
    }
    // Starts the configured match and steps it to the fight.
    MatchManager* StartMatch(const std::string& config, const std::string& linkId, const std::string& secret = "") {
        StartServer(linkId);
        backend->Post("/__test/link/initialize_game", {{"config", config}});
        if (!PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }))
            return nullptr;
        MatchManager* manager = MatchManager::Current();
        if (!secret.empty()) {
            if (!PumpUntil([&] { return LinkServer()["ready"] == true; })) return nullptr;
            Connect(secret);
            if (!PumpUntil([&] { return client->IsConnected(); }, 10.0)) return nullptr;
        }
        if (!StepUntil([&] { return manager->MatchFightingEnabled; }, 30.0)) return nullptr;
        return manager;
    }
    // The first living player entity of a team that is no NPC.
    Player* MemberOf(MatchManager& manager, int team) {
        for (auto* p : manager.PlayerEntitiesManager()->Players())
            if (auto* player = dynamic_cast<Player*>(p); player && player->TeamId() == team && !player->IsNPC() && player->IsAlive())
                return player;
        return nullptr;
    }
    bool StatusHeard(int team, int structure, int hp) const {
        for (const auto& s : heard->statuses)
            if (s.TeamId == team && s.StructureId == structure && s.Hp == hp) return true;
        return false;
    }

    std::unique_ptr<Engine::Net::NetworkLayer> client;
    std::unique_ptr<Ruvo::Match::Net::NetworkTokenRegistrer> tokens;
    std::unique_ptr<Engine::Net::FrameLoopDriver> driver;
    HeardEvents* heard = nullptr;
};

// Structure hp 15000, 100 coins of which 5 % drop by damage: one coin per 3000 damage, the rest
// on the destroying hit.
TEST_F(TeamBasesAndShieldsTest, AHitStructureDropsItsCoinsForTheDealerAndTellsTheClients) {
    MatchManager* manager = StartMatch(kBaseBustersOneHuman, "bases-structures", "BASES-SLOT-SECRET");
    ASSERT_NE(manager, nullptr);
    auto* teams = manager->TeamsManager();
    const auto& structures = teams->AuthorityGetMatchTeamDataById(0)->BaseStructures();
    ASSERT_FALSE(structures.empty());
    auto* structure = dynamic_cast<Ruvo::Match::TeamBaseStructure*>(structures[0]);
    ASSERT_NE(structure, nullptr);
    ASSERT_EQ(structure->HPMax(), 15000);
    Player* dealer = MemberOf(*manager, 1);
    ASSERT_NE(dealer, nullptr);

    structure->TakeDamage(Hit(dealer, 3000 * 2 + 100));
    EXPECT_EQ(structure->AuthorityCurrency(), 98);
    const int before = teams->AuthorityGetTeamBaseCurrency(1);
    // The coins go to the dealer at once; in base busters they count for its team.
    EXPECT_TRUE(StepUntil([&] { return teams->AuthorityGetTeamBaseCurrency(1) >= before + 2; }, 10.0))
        << teams->AuthorityGetTeamBaseCurrency(1) << " from " << before;
    EXPECT_TRUE(StepUntil([&] { return StatusHeard(0, structure->TeamStructureId(), 15000 - 6100); }, 10.0));

    structure->TakeDamage(Hit(dealer, 20000));
    EXPECT_EQ(structure->CurrentHp(), 0);
    EXPECT_EQ(structure->AuthorityCurrency(), 0);
    EXPECT_FALSE(structure->IsAlive());
    EXPECT_TRUE(StepUntil([&] { return StatusHeard(0, structure->TeamStructureId(), 0); }, 10.0));
    // A destroyed structure takes no more hits and tells nothing more.
    auto statusesOfStructure = [&] {
        size_t n = 0;
        for (const auto& s : heard->statuses) n += s.TeamId == 0 && s.StructureId == structure->TeamStructureId();
        return n;
    };
    const size_t heardBefore = statusesOfStructure();
    structure->TakeDamage(Hit(dealer, 100));
    EXPECT_EQ(structure->CurrentHp(), 0);
    for (int i = 0; i < 10; ++i) rt.Step(0.1);
    EXPECT_EQ(statusesOfStructure(), heardBefore);
}

TEST_F(TeamBasesAndShieldsTest, TheClientSeesTheStartBubblesAndARespawnBubbleBeforeTheRespawn) {
    MatchManager* manager = StartMatch(kBaseBustersOneHuman, "bases-shields", "BASES-SLOT-SECRET");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(Ruvo::Match::MatchBubbleShieldsManager::Instance(), nullptr);
    // Base busters makes everyone invincible at the start: one bubble for all before the fight.
    EXPECT_EQ(heard->bubblesForAll, 1);

    Player* victim = MemberOf(*manager, 1);
    ASSERT_NE(victim, nullptr);
    const int victimId = victim->Id();
    DamageData kill;
    kill.Damage = 1000000;
    kill.IgnoreInvincibility = true;
    victim->TakeDamage(kill);
    ASSERT_FALSE(victim->IsAlive());
    auto respawnBubble = [&] {
        for (const auto& b : heard->bubbles)
            if (b.PlayerId == victimId && b.GrowDuration == Ruvo::Match::MatchBubbleShieldsManager::RESPAWN_BUBBLE_GROW_DURATION)
                return true;
        return false;
    };
    ASSERT_TRUE(StepUntil(respawnBubble, 20.0));
    // Sent 1.5 s before the respawn: the player is still down when its bubble arrives.
    EXPECT_FALSE(victim->IsAlive());
    EXPECT_TRUE(StepUntil([&] { return victim->IsAlive(); }, 20.0));
}

// Coin capture: pool hp 250, safe levels 40, 60, 200.
TEST_F(TeamBasesAndShieldsTest, ADropAreaKnocksOutUnlockedCoinsForTheDealerAndFiresBaseHit) {
    MatchManager* manager = StartMatch(BotsOnlyConfig("practice", 7, 4), "bases-capture");
    ASSERT_NE(manager, nullptr);
    auto* team = manager->TeamsManager()->AuthorityGetMatchTeamDataById(0);
    ASSERT_NE(team, nullptr);
    auto* area = dynamic_cast<Ruvo::Match::TeamBaseDropArea*>(team->BaseDropArea());
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->HPMax(), 250);
    Player* dealer = MemberOf(*manager, 1);
    Player* friendly = MemberOf(*manager, 0);
    ASSERT_NE(dealer, nullptr);
    ASSERT_NE(friendly, nullptr);
    Ruvo::Match::Net::IMatchTeamData state(team->Entity().State());
    team->AddCurrency(50 - team->Currency());
    const uint32_t hitsBefore = state.BaseHitCount();
    const int dealerBefore = dealer->Currency();

    struct Case {
        const char* What;
        Player* Dealer;
        int Damage;
        int CurrencyAfter;
        uint32_t BaseHits;
    };
    const std::vector<Case> cases = {
        {"own team's hit", friendly, 250 * 3, 50, 0},
        {"three pools", dealer, 250 * 3, 47, 1},
        {"half a pool", dealer, 125, 47, 2},
        {"the other half and then some", dealer, 125 + 250, 45, 3},
        {"more than the unlocked coins", dealer, 250 * 20, 40, 4},
        {"all that is left is locked", dealer, 250 * 4, 40, 4},
    };
    for (const Case& c : cases) {
        area->TakeDamage(Hit(c.Dealer, c.Damage));
        EXPECT_EQ(team->Currency(), c.CurrencyAfter) << c.What;
        EXPECT_EQ(state.BaseHitCount() - hitsBefore, c.BaseHits) << c.What;
    }
    EXPECT_EQ(area->SafeProtectedCurrency(), 40);
    // The ten coins knocked out are the dealer's at once.
    EXPECT_TRUE(StepUntil([&] { return dealer->Currency() >= dealerBefore + 10; }, 10.0))
        << dealer->Currency() << " from " << dealerBefore;

    // A member standing on its own base hands what it carries to the team.
    Player* depositor = MemberOf(*manager, 0);
    ASSERT_NE(depositor, nullptr);
    depositor->PickupsManager()->AddCurrency(7 - depositor->Currency());
    const int teamBefore = team->Currency();
    depositor->PlaceAt(area->Position(), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(StepUntil([&] { return team->Currency() >= teamBefore + 7; }, 5.0, 0.02))
        << team->Currency() << " from " << teamBefore;
}

}  // namespace
}  // namespace Ruvo::Testing
