// The arena's rules over a composed match's real players: a locked door opens for the first
// player at it that carries a key, which it takes, and never for a non-player character; the
// lone-player teleport counts the players on the surfaces that lead into a surface.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaDoor.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/Player.h"
#include "match/players/PlayerPickupsManager.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;
using Ruvo::Match::Player;

class ArenaRulesHostTest : public ComposedServerFixture {
protected:
    // A bots-only match of the type, stepped until its fight has started.
    void StartFight(const std::string& matchType, int players) {
        ASSERT_NO_FATAL_FAILURE(StartServer("arena-rules-" + matchType));
        backend->Post("/__test/link/initialize_game", {{"config", BotsOnlyConfig(matchType, 5, players)}});
        ASSERT_TRUE(StepUntil(
            [] {
                auto* manager = MatchManager::Current();
                return manager && manager->MatchFightingEnabled;
            },
            30.0));
    }
    static std::vector<Player*> Players() {
        std::vector<Player*> out;
        for (auto* p : MatchManager::Current()->PlayerEntitiesManager()->Players())
            if (auto* player = dynamic_cast<Player*>(p)) out.push_back(player);
        return out;
    }
};

TEST_F(ArenaRulesHostTest, ALockedDoorTakesTheKeyOfThePlayerAtItAndOpensForGood) {
    ASSERT_NO_FATAL_FAILURE(StartFight("dungeon_royale", 4));
    auto* arena = Engine::World::FindObjectOfType<::Arena>();
    ASSERT_NE(arena, nullptr);
    Ruvo::Match::ArenaDoor* door = nullptr;
    for (const auto& [id, d] : arena->DoorsById())
        if (d->IsLocked() && !door) door = d;
    ASSERT_NE(door, nullptr) << "the dungeon layout has a locked door";

    std::vector<Player*> players = Players();
    ASSERT_GE(players.size(), 2u);
    Player* keyless = players[0];
    Player* carrier = players[1];
    // Everyone else far away, so only the players placed at the door are found there.
    for (Player* p : players) p->SetPosition(glm::vec3(1000.0f, 0.0f, 1000.0f));
    const glm::vec3 at = door->GetTransform().Position();
    keyless->SetPosition(at + glm::vec3(1.0f, 0.0f, 0.0f));
    rt.StepFrames(20, 0.05);  // a second of watches: a player without a key opens nothing
    EXPECT_TRUE(door->IsLocked());
    EXPECT_TRUE(door->IsClosed());

    carrier->PickupsManager()->AuthorityAddKeys(2);
    carrier->SetPosition(at + glm::vec3(-1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(StepUntil([&] { return !door->IsClosed(); }, 10.0));
    EXPECT_FALSE(door->IsLocked());
    EXPECT_EQ(carrier->PickupsManager()->Keys(), 1) << "one key is taken";

    // Everyone walks away: the door that was locked stays open.
    carrier->SetPosition(glm::vec3(1000.0f, 0.0f, 1000.0f));
    keyless->SetPosition(glm::vec3(1000.0f, 0.0f, 1000.0f));
    rt.StepFrames(40, 0.05);
    EXPECT_FALSE(door->IsClosed());
    EXPECT_EQ(carrier->PickupsManager()->Keys(), 1);
}

TEST_F(ArenaRulesHostTest, TheSurfaceCountReadsTheSurfacesTheLivingPlayersStandOn) {
    ASSERT_NO_FATAL_FAILURE(StartFight("battle_royale", 4));
    ASSERT_TRUE(::Arena::LivingPlayerSurfaces);
    std::vector<uint32_t> surfaces = ::Arena::LivingPlayerSurfaces();
    std::vector<uint32_t> expected;
    for (Player* p : Players())
        if (p->IsAlive()) expected.push_back(p->AuthorityCurrentSurfaceArea());
    EXPECT_EQ(surfaces, expected);
    EXPECT_FALSE(surfaces.empty());
    ASSERT_TRUE(::Arena::CurrentMatchTypeName);
    EXPECT_EQ(::Arena::CurrentMatchTypeName(), "battle_royale");
}

}  // namespace
}  // namespace Ruvo::Testing
