/*
 * Exercises how a match type turns a seed into a playable arena: the seed picks a layout id, the
 * id picks a scene, loading the scene files a pair of template names, and the layout template is
 * instantiated and initialised. A fake scenes manager files those names back into the type it
 * finds through GameData, and a fake arena records what it receives. The store and the type must
 * therefore exist before a load, and the manager must be set before an arena is requested. Party
 * limits, the death drop table and the reveal template are checked as well.
 */
#include "match/core/data/MatchTypeData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/match/core/GameDataFixture.h"

using namespace Ruvo::Data;

namespace {

// Being both a component and an IArena, it can be added to a template's object and found there as
// the arena. It keeps the two names it was given so a test can compare them.
struct FakeArena : Engine::Component, Ruvo::Match::IArena {
    std::string layout, visuals;
    bool initialized = false;
    void Initialize(const std::string& l, const std::string& v) override {
        layout = l;
        visuals = v;
        initialized = true;
    }
    bool Initialized() const override { return initialized; }
};

// Files the templates the way the scenes manager does after loading an arena scene.
struct FakeScenes : IArenaResourceScenes {
    std::vector<std::string> loaded;
    Engine::Promise<void> LoadArenaResourceScene(const std::string& matchType, int arenaId, bool isTournament,
                                                 const std::string& sceneName) override {
        // Each request is recorded, which lets a test count loads and notice a scene that is
        // fetched twice.
        loaded.push_back(sceneName);
        // The names are filed in the type before the resolved promise is returned, so the caller
        // finds them as soon as it continues.
        MatchTypeData* type = GameData::Instance()->GetMatchTypeByID(matchType);
        matchTypeArenaTemplate pair{"Layout_" + sceneName, "Visuals_" + sceneName};
        if (isTournament)
            type->SetMatchTypeArenaTournamentTemplates(arenaId, pair);
        else
            type->SetMatchTypeArenaTemplate(arenaId, pair);
        return Engine::Promise<void>::Resolved();
    }
    Engine::Promise<void> LoadArenaRevealResourceScene(const std::string& matchType,
                                                       const std::string& sceneName) override {
        loaded.push_back(sceneName);
        GameData::Instance()->GetMatchTypeByID(matchType)->SetArenaRevealTemplate("Reveal_" + sceneName);
        return Engine::Promise<void>::Resolved();
    }
};

class MatchTypeDataTest : public Ruvo::Testing::GameDataFixture {
protected:
    // The manager is a static pointer to a FakeScenes on a test's own stack, so it must be cleared
    // or the next test would inherit a dangling pointer.
    void TearDown() override {
        MatchTypeData::SetArenaResourceScenes(nullptr);
        GameDataFixture::TearDown();
    }
    // A client-side match type with `regular` and `tournament` arena scenes.
    MatchTypeData* MakeType(int regular, int tournament, int maxParty = 1) {
        // A second store would destroy itself, so one is made only on the first call within a
        // test.
        if (!GameData::Instance()) MakeGameData();
        auto* loader = Engine::GameObject::Create("loader")->AddComponent<ClientMatchTypeDataLoader>();
        // The counter gives test_type_1, test_type_2 and so on. The ids must differ because a
        // loader with an id that is already registered is ignored.
        loader->_id = "test_type_" + std::to_string(++_count);
        for (int i = 0; i < regular; ++i)
            loader->_defaultArenaScenes.push_back(loader->_id + "_arena_" + std::to_string(i));
        for (int i = 0; i < tournament; ++i)
            loader->_tournamentArenaScenes.push_back(loader->_id + "_cup_" + std::to_string(i));
        loader->_maxPartySize = maxParty;
        // The position is the number of pickups collected and the value is the number dropped.
        loader->_playerPickupDropsOnDeathByPickupsCollected = {0, 1, 2};
        rt.Step();
        return GameData::Instance()->GetMatchTypeByID(loader->_id);
    }
    int _count = 0;
};

}  // namespace

TEST_F(MatchTypeDataTest, TheLayoutIdIsTheSeedsRemainderOverTheArenas) {
    MatchTypeData* type = MakeType(3, 2);
    ASSERT_NE(type, nullptr);
    Engine::ScopedLogCapture log;
    // With three regular arenas seed 7 leaves 1, and with two tournament arenas it also leaves 1.
    // For negative seeds the C++ remainder is negative and needs the arena count added: -1 leaves
    // -1, which becomes 2, and the smallest int leaves -2, which becomes 1. That int is written as
    // a subtraction because 2147483648 does not fit in an int.
    struct Case {
        int seed;
        bool tournament;
        int id;
    } cases[] = {{7, false, 1},
                 {7, true, 1},
                 {0, false, 0},
                 {0, true, 0},
                 {3, false, 0},
                 // Negative seeds pick by the non-negative remainder (the same on server and clients).
                 {-1, false, 2},
                 {-7, false, 2},
                 {-6, false, 0},
                 {-2147483647 - 1, false, 1}};
    for (const auto& c : cases) EXPECT_EQ(type->GetArenaLayoutIdForSeed(c.seed, c.tournament), c.id) << c.seed;
    EXPECT_TRUE(log.Contains("Converting seed 7 to arena id 1"));

    // Without arena scenes the seed itself is the id.
    MatchTypeData* bare = MakeType(0, 0);
    EXPECT_EQ(bare->GetArenaLayoutIdForSeed(5, false), 5);
}

TEST_F(MatchTypeDataTest, LimitsAndDropTable) {
    MatchTypeData* solo = MakeType(1, 0, 1);
    EXPECT_EQ(solo->MaxParticipants(), 1);
    // The participant limit is team size times team count, here 3 times 1.
    solo->SetMaxTeamSizeAndCount(3, 1);
    EXPECT_FALSE(solo->IsTeamBasedMatch());  // the party limit decides, not the team size
    EXPECT_EQ(solo->MaxParticipants(), 3);
    EXPECT_TRUE(MakeType(1, 0, 3)->IsTeamBasedMatch());
    // Counts outside the table are clamped to its ends: 10 uses the last entry, 2, and -4 uses the
    // first, 0.
    EXPECT_EQ(solo->GetPlayerPickupDropOnDeath(10), 2);
    EXPECT_EQ(solo->GetPlayerPickupDropOnDeath(1), 1);
    EXPECT_EQ(solo->GetPlayerPickupDropOnDeath(-4), 0);
}

TEST_F(MatchTypeDataTest, ArenasLoadOnceAndInstantiate) {
    FakeScenes scenes;
    MatchTypeData::SetArenaResourceScenes(&scenes);
    MatchTypeData* type = MakeType(3, 1);
    // Seed 7 over three arenas gives layout 1, so this is the only layout the test needs to
    // register as a template.
    const std::string layout = "Layout_" + type->ID() + "_arena_1";
    Engine::SceneManager::RegisterTemplate(layout, [](Engine::GameObject& o) { o.AddComponent<FakeArena>(); });

    auto first = type->InstantiateArena(7, false);
    ASSERT_TRUE(first.IsResolved()) << Engine::ErrorMessage(first.GetError());
    auto* arena = dynamic_cast<FakeArena*>(first.Value());
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->layout, layout);
    EXPECT_EQ(arena->visuals, "Visuals_" + type->ID() + "_arena_1");
    // Seed 10 also leaves 1 over three arenas, so it needs the same layout as seed 7 and can reuse
    // the names already filed.
    auto second = type->InstantiateArena(10, false);
    EXPECT_TRUE(second.IsResolved());
    EXPECT_EQ(scenes.loaded.size(), 1u);  // the second instantiation does not load the scene again

    Engine::ScopedLogCapture log;
    // Filing an id a second time logs an error and keeps the first pair, so a late duplicate
    // cannot swap the arena.
    type->SetMatchTypeArenaTemplate(1, {"Other", ""});
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Error, "Arena template id 1 for match type " + type->ID() + " already exists"));
    EXPECT_EQ(type->GetArenaAssetTemplatesForLayout(1, false).ArenaLayout, layout);

    // A tournament arena whose template is not registered rejects; so does a type without scenes.
    auto cup = type->InstantiateArena(0, true);
    EXPECT_TRUE(cup.IsRejected());
    EXPECT_THROW(MakeType(0, 0)->GetArenaAssetTemplatesForLayout(0, true), std::runtime_error);
    try {
        // This type does have a scene, but nothing has loaded it, so no pair is filed for layout
        // 0. The direct lookup throws and does not start a load; loading belongs to
        // InstantiateArena.
        MakeType(1, 0)->GetArenaAssetTemplatesForLayout(0, false);
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(" arena templates not set"), std::string::npos);
    }
}

TEST_F(MatchTypeDataTest, WithoutAScenesManagerTheLoadRejects) {
    MatchTypeData* type = MakeType(2, 0);
    // No manager was set in this test. The failure arrives as a rejected promise, not as an
    // exception, so callers must check the result.
    auto result = type->InstantiateArena(1, false);
    EXPECT_TRUE(result.IsRejected());
    EXPECT_NE(Engine::ErrorMessage(result.GetError()).find("No scenes manager"), std::string::npos);
}

TEST_F(MatchTypeDataTest, RevealTemplateIsLoadedThenKept) {
    FakeScenes scenes;
    MatchTypeData::SetArenaResourceScenes(&scenes);
    MatchTypeData* type = MakeType(1, 0);
    auto first = type->GetArenaRevealTemplate();
    ASSERT_TRUE(first.IsResolved());
    // The fake puts Reveal_ before the scene name, and MakeType sets no reveal scene.
    EXPECT_EQ(first.Value(), "Reveal_");
    EXPECT_TRUE(type->GetArenaRevealTemplate().IsResolved());
    // The second request is answered from the template kept by the first, so the scene is loaded
    // once.
    EXPECT_EQ(scenes.loaded.size(), 1u);
}
