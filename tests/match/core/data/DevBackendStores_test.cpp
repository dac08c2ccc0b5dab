// The dedicated server's character and attack loads over the real server link, answered by the
// dev backend's tables.
#include <gtest/gtest.h>

#include "backend/Quindle.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/content/Resources.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "tests/backend/BackendFixture.h"

using namespace Ruvo::Data;

namespace {

class DevBackendStoresTest : public Harlo::Quindle::Testing::BackendFixture {
protected:
    // The server role is set in two places, ProcessRole and the GQLModelsHelper hook, and both
    // must say dedicated before a test loads anything. The two data stores keep static state, so
    // they are reset here as well as in TearDown; rows left by an earlier test could otherwise
    // satisfy a load without a query.
    void SetUp() override {
        BackendFixture::SetUp();
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        BackendRuvanDataStore::ResetForTesting();
        BackendAttacksDataStore::ResetForTesting();
        ProcessRole::SetDedicatedServer(true);
        Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return true; };
    }
    // The role, the hook, the resource root and the stores outlive the fixture object, so each is
    // put back by hand.
    void TearDown() override {
        Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return false; };
        ProcessRole::SetDedicatedServer(false);
        BackendRuvanDataStore::ResetForTesting();
        BackendAttacksDataStore::ResetForTesting();
        Engine::Resources::SetRoot("");
    }
};

}  // namespace

TEST_F(DevBackendStoresTest, TheServerLoadsGuardsAndAttacksOnceEach) {
    using Harlo::Quindle::Quindle;
    GameData* store = Engine::GameObject::Create("GameData")->AddComponent<GameData>();
    Quindle::InitServerLink();
    auto* link = Quindle::ServerLink();
    ASSERT_NE(link, nullptr);
    auto connected = link->Connect(backend->LinkUrl(), "matchcore-link");
    waitOn = link->Connection()->Io();
    ASSERT_TRUE(Settle(connected));

    auto characters = BackendRuvanDataStore::LoadData();
    // This call is made before the first load has been settled. It must add no query of its own,
    // which the list of received queries below confirms.
    auto again = BackendRuvanDataStore::LoadData();
    auto attacks = BackendAttacksDataStore::LoadData();
    ASSERT_TRUE(Settle(characters));
    ASSERT_TRUE(Settle(again));
    ASSERT_TRUE(Settle(attacks));
    ASSERT_TRUE(attacks.IsResolved()) << Engine::ErrorMessage(attacks.GetError());

    std::vector<std::string> queries;
    for (const auto& entry : backend->Received("gql", "link")) queries.push_back(DecodePayload(entry["args"][0])["q"]);
    // The comparison is ordered and exact. One character load asks for ruvans_data and then
    // npcs_data, and a repeated load would show up as extra entries.
    EXPECT_EQ(queries, (std::vector<std::string>{"from ruvans_data", "from npcs_data", "from attacks_data"}));

    // The guard is read from GameData, not from the store that fetched it, so this also checks
    // that loaded rows are handed on. Attack rows are read from BackendAttacksDataStore itself.
    const auto guard = store->GetRuvanById("cop2");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->IsNPC());
    EXPECT_EQ(guard->MaxHealth(), 4800);
    EXPECT_EQ(BackendAttacksDataStore::GetAttackData("guard_cannon").heal_friendlies_on_hit, 200);
    EXPECT_EQ(BackendAttacksDataStore::GetAttackData("volt_bolt").max_bounces, 2);
}
