/*
 * Drives the loading of characters and attacks from backend tables into the game data, with the
 * replies given by hand. A character load sends one query for the playable characters and one for
 * the NPCs and resolves once both are answered; characters enter the game data as their reply
 * arrives. Attacks load separately, and AddAttacksDataToRuvans then joins the two by attack id and
 * builds the weapons, so it must come after both loads. The stores keep their state between calls,
 * which is why it is reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/GameData.h"
#include "tests/match/core/GameDataFixture.h"
#include "tests/match/core/LobbyDouble.h"

using namespace Ruvo::Data;
using nlohmann::json;

namespace {

// Builds a row whose values follow from its arguments: the speed is 4.5 plus the index, and the
// attack ids are the character's id with `_regular` and `_super` added. The attack rows of a test
// must use those same ids for the weapon to be found.
json Ruvan(const std::string& id, int index, bool enabled = true, const std::string& rarity = "common") {
    return {{"ruvan_id", id},
            {"obsolete_index", index},
            {"display_name", id + " name"},
            {"is_enabled", enabled},
            {"rarity", rarity},
            {"move_speed", 4.5 + index},
            {"max_health", 3000},
            {"clip_size", 3},
            {"reload_time", 1.2},
            {"regular_attack_id", id + "_regular"},
            {"super_attack_id", id + "_super"},
            {"reveal_color", "#FF8000"},
            {"collider_radius", 0.5}};
}

json Attack(const std::string& id, int damage) {
    return {{"attack_id", id}, {"damage", damage}, {"speed", 20.5}, {"rounds", 1}};
}

// Keeps the two attack ids it is initialized with and counts constructions in `made`. The counter
// is static and shared by the tests, so SetUp puts it back to 0.
struct RecordingWeapon : Ruvo::Match::IWeaponData {
    static inline int made = 0;
    std::string regular, super;
    RecordingWeapon() { ++made; }
    void Initialize(const std::string& r, const std::string& s) override {
        regular = r;
        super = s;
    }
    void SetWeaponClientAssets(const Ruvo::Match::WeaponClientAssets&) override {}
    void SetAttackClientAssets(bool, const Ruvo::Match::AttackClientAssets&) override {}
};

class BackendDataStoresTest : public Ruvo::Testing::GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        BackendRuvanDataStore::ResetForTesting();
        BackendAttacksDataStore::ResetForTesting();
        RecordingWeapon::made = 0;
        // The factory replaces the real weapons, so a test can see how many were made and with
        // which ids.
        RuvanData::SetWeaponFactory([] { return std::make_shared<RecordingWeapon>(); });
    }
    void TearDown() override {
        // The factory, the stores and the route are static and would leak into other tests, so
        // they are cleared before the base fixture takes its own parts down.
        RuvanData::SetWeaponFactory(nullptr);
        BackendRuvanDataStore::ResetForTesting();
        BackendAttacksDataStore::ResetForTesting();
        BackendTables::SetRouteForTesting(nullptr);
        GameDataFixture::TearDown();
    }
    Ruvo::Testing::LobbyDouble lobby;
};

}  // namespace

TEST_F(BackendDataStoresTest, TwoLoadsBeforeTheRepliesSendEachQueryOnce) {
    GameData* store = MakeGameData();
    auto first = BackendRuvanDataStore::LoadData();
    auto second = BackendRuvanDataStore::LoadData();
    auto attacks1 = BackendAttacksDataStore::LoadData();
    auto attacks2 = BackendAttacksDataStore::LoadData();
    // Four calls lead to three queries: the second call of each kind joins the load already under
    // way.
    EXPECT_EQ(lobby.queries, (std::vector<std::string>{"from ruvans_data where is_enabled == True", "from npcs_data",
                                                       "from attacks_data"}));
    EXPECT_TRUE(attacks1.SameAs(attacks2));

    // Replies in either order; the game data follows arrival order.
    lobby.AnswerRows("from npcs_data", json::array({Ruvan("guard", 50)}));
    // One of the two character replies is not enough; the load stays pending until the other
    // arrives.
    EXPECT_TRUE(first.IsPending());
    lobby.AnswerRows("from ruvans_data where is_enabled == True",
                     json::array({Ruvan("blaze", 0), Ruvan("frost", 1, true, "Legendary")}));
    EXPECT_TRUE(first.IsResolved());
    EXPECT_TRUE(second.IsResolved());
    ASSERT_EQ(store->Ruvans().size(), 3u);
    // The guard comes first because the NPC reply was answered first, although its query was sent
    // second.
    EXPECT_EQ(store->Ruvans()[0]->RuvanId(), "guard");
    EXPECT_TRUE(store->Ruvans()[0]->IsNPC());
    EXPECT_EQ(store->PlayerRuvans().size(), 2u);
    // The lookup goes by `obsolete_index`, not by position: frost has index 1 but is the third
    // character stored.
    EXPECT_EQ(store->GetRuvanByIndex(1)->RuvanId(), "frost");
    EXPECT_EQ(store->GetRuvanByIndex(1)->Rarity(), 0);  // "Legendary" is not "legendary"
    // The guard has index 50 and so the speed 4.5 + 50 = 54.5, which shows that NPCs count towards
    // the highest speed.
    EXPECT_FLOAT_EQ(store->HighestRuvanSpeed(), 54.5f);
    EXPECT_EQ(BackendRuvanDataStore::GetRuvanData("blaze").clip_size, 3);
    EXPECT_THROW(BackendRuvanDataStore::GetRuvanData("nobody"), std::out_of_range);

    // Later loads cost nothing.
    BackendRuvanDataStore::LoadData();
    EXPECT_EQ(lobby.queries.size(), 3u);

    lobby.AnswerRows("from attacks_data", json::array({Attack("blaze_regular", 500), Attack("blaze_super", 900),
                                                       Attack("frost_regular", 400), Attack("frost_super", 800),
                                                       Attack("guard_regular", 300), Attack("guard_super", 300)}));
    EXPECT_TRUE(attacks1.IsResolved());
    EXPECT_EQ(BackendAttacksDataStore::GetAttackData("blaze_super").damage, 900);
    EXPECT_FLOAT_EQ(BackendAttacksDataStore::GetAttackData("blaze_super").speed, 20.5f);

    store->AddAttacksDataToRuvans();
    store->AddAttacksDataToRuvans();  // characters that have a weapon keep it
    // Three characters, blaze, frost and guard, give three weapons; a second pass that rebuilt
    // them would give six.
    EXPECT_EQ(RecordingWeapon::made, 3);
    auto* weapon = dynamic_cast<RecordingWeapon*>(store->GetRuvanById("blaze")->Weapon().get());
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->regular, "blaze_regular");
    EXPECT_EQ(weapon->super, "blaze_super");
}

TEST_F(BackendDataStoresTest, TheDedicatedServerAsksForEveryCharacter) {
    GameData* store = MakeGameData();
    // On the server the query has no `is_enabled` filter, so disabled characters arrive as well
    // and must be kept.
    ProcessRole::SetDedicatedServer(true);
    std::vector<std::string> sent;
    // This route answers with promises already resolved, so the load is complete as soon as
    // LoadData returns.
    BackendTables::SetRouteForTesting([&](const std::string& query, BackendFetch) {
        sent.push_back(query);
        BackendTableReply reply;
        if (query == "from ruvans_data")
            reply.items = std::vector<json>{Ruvan("blaze", 0), Ruvan("sleepy", 2, false)};
        else
            reply.items = std::vector<json>{};
        return Engine::Promise<BackendTableReply>::Resolved(reply);
    });
    auto loaded = BackendRuvanDataStore::LoadData();
    EXPECT_TRUE(loaded.IsResolved());
    EXPECT_EQ(sent, (std::vector<std::string>{"from ruvans_data", "from npcs_data"}));
    ASSERT_NE(store->GetRuvanById("sleepy"), nullptr);
    EXPECT_FALSE(store->GetRuvanById("sleepy")->IsEnabled());
}

TEST_F(BackendDataStoresTest, AFailedOrEmptyReplyLeavesTheLoadPendingAndSaysWhy) {
    MakeGameData();
    Engine::ScopedLogCapture log;
    auto characters = BackendRuvanDataStore::LoadData();
    auto attacks = BackendAttacksDataStore::LoadData();
    // Three ways to fail: the request itself fails, the reply carries an error text, or the reply
    // has a null error but no items. Each writes its own message.
    lobby.Fail("from ruvans_data where is_enabled == True", "lobby request timed out");
    lobby.Answer("from npcs_data", {{"count", 0}, {"error", "no such table"}});
    lobby.Answer("from attacks_data", {{"count", 0}, {"error", nullptr}});
    // The promises are not rejected, so a caller that waits on them hears nothing; the reason is
    // found in the log.
    EXPECT_TRUE(characters.IsPending());
    EXPECT_TRUE(attacks.IsPending());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "query \"from ruvans_data where is_enabled == True\" failed: lobby request timed out"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "query \"from npcs_data\" answered the error: no such table"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "query \"from attacks_data\" answered no items"));
}

TEST_F(BackendDataStoresTest, BadAndRepeatedRowsAreSkippedAndAMissingAttackFailsTheWeapon) {
    GameData* store = MakeGameData();
    Engine::ScopedLogCapture log;
    auto characters = BackendRuvanDataStore::LoadData();
    // One row has text where a number belongs and is dropped with the field's name in the log. The
    // third row repeats the id blaze with another index and is dropped too, so one character of
    // three rows remains.
    json broken = Ruvan("broken", 7);
    broken["max_health"] = "lots";
    lobby.AnswerRows("from ruvans_data where is_enabled == True",
                     json::array({Ruvan("blaze", 0), broken, Ruvan("blaze", 9)}));
    // An empty list is a proper answer and completes the load, unlike a reply that has no items at
    // all.
    lobby.AnswerRows("from npcs_data", json::array());
    EXPECT_TRUE(characters.IsResolved());
    EXPECT_EQ(store->Ruvans().size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "max_health"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ruvan blaze is repeated"));

    auto attacks = BackendAttacksDataStore::LoadData();
    // The super attack of blaze is missing, so its lookup throws, and the character is left
    // without a weapon rather than with half of one.
    lobby.AnswerRows("from attacks_data", json::array({Attack("blaze_regular", 1)}));
    EXPECT_THROW(store->AddAttacksDataToRuvans(), std::out_of_range);
    EXPECT_EQ(store->GetRuvanById("blaze")->Weapon(), nullptr);
}
