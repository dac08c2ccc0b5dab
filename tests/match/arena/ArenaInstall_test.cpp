// The arena's join to the match: the manager templates the processors instantiate, the faults of
// a missing host, and the arena the match hooks add.
#include "match/arena/ArenaInstall.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/arena/IArenaManagers.h"
#include "contracts/arena/IArenaSpawnPoints.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/DestructiblesManager.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchTypeDataLoader.h"
#include "tests/match/arena/ArenaTestSupport.h"

namespace Ruvo::Match {
namespace {

class ArenaInstallTest : public Testing::ArenaMatchFixture {
protected:
    // Clearing the hosts first means each test starts with none, which the fault test depends on.
    // The processor object is the parent under which the templates are instantiated.
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        ArenaHosts::Reset();
        ArenaInstall::Install();
        processor = Engine::GameObject::Create("Processor");
    }
    // Hosts and the scenes pointer are global. One test points the latter at a local object, so it
    // must be cleared before another test could use it.
    void TearDown() override {
        ArenaHosts::Reset();
        ::Ruvo::Data::MatchTypeData::SetArenaResourceScenes(nullptr);
        ArenaMatchFixture::TearDown();
    }
    Engine::GameObject* processor = nullptr;
};

// Other code finds a manager only through its contract interface, so each template must create an
// object whose components answer that interface. The parent check matters because the manager is
// meant to sit beneath the processor that asked for it.
TEST_F(ArenaInstallTest, EveryManagerTemplateMakesAChildAnsweringItsContract) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    struct Case {
        const char* name;
        // Returns whether the instantiated object offers the expected contract.
        std::function<bool(Engine::GameObject&)> answers;
    };
    const Case cases[] = {
        {ArenaInstall::PickupsTemplate, [](Engine::GameObject& o) { return o.GetComponent<IPickupsManager>() != nullptr; }},
        {ArenaInstall::CratesTemplate,
         [](Engine::GameObject& o) {
             // Crates need two contracts on the same object, the general one and the authority
             // logic.
             return o.GetComponent<IArenaCratesManager>() && o.GetComponent<IArenaCratesManagerAuthorityLogic>();
         }},
        {ArenaInstall::EnvironmentEventsTemplate,
         [](Engine::GameObject& o) { return o.GetComponent<IMatchEnvironmentEventsManager>() != nullptr; }},
        {ArenaInstall::NPCsTemplate, [](Engine::GameObject& o) { return o.GetComponent<INPCsManager>() != nullptr; }},
        {ArenaInstall::TerritoryControlTemplate,
         [](Engine::GameObject& o) { return o.GetComponent<ITerritoryControlManager>() != nullptr; }},
        {ArenaInstall::DoorsTemplate, [](Engine::GameObject& o) { return o.GetComponent<IArenaDoorsManager>() != nullptr; }},
    };
    ArenaInstall::Install();  // a second install changes nothing
    for (const Case& c : cases) {
        // Instantiating relies on the name being registered, so this stops at the first missing
        // template and names it.
        ASSERT_TRUE(Engine::SceneManager::HasTemplate(c.name)) << c.name;
        Engine::GameObject* object = Engine::SceneManager::Instantiate(c.name, processor);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_EQ(object->Parent(), processor) << c.name;
        EXPECT_TRUE(c.answers(*object)) << c.name;
    }
}

// With no hosts installed, each manager has to log an error and carry on without throwing. A row
// names the template, the call that needs the host and the text expected in the log.
TEST_F(ArenaInstallTest, AManagerWithoutItsHostLogsTheFaultAndStaysIdle) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    struct Case {
        const char* name;
        std::function<void(Engine::GameObject&)> use;
        const char* error;
    };
    // Pickups appear twice because the same call must leave two messages, one for the missing host
    // and one for the missing authority half. The territory control row makes no call: its error
    // comes from instantiating and starting the manager.
    const Case cases[] = {
        {ArenaInstall::PickupsTemplate,
         [](Engine::GameObject& o) { o.GetComponent<IPickupsManager>()->AuthorityGeneratePickups(); },
         "no pickups authority host installed"},
        {ArenaInstall::PickupsTemplate,
         [](Engine::GameObject& o) { o.GetComponent<IPickupsManager>()->AuthorityGeneratePickups(); },
         "AuthorityGeneratePickups without the authority half"},
        {ArenaInstall::CratesTemplate,
         [](Engine::GameObject& o) { o.GetComponent<IArenaCratesManager>()->SendInitialCratesLayoutToLocalClient(); },
         "no crates authority host installed"},
        {ArenaInstall::NPCsTemplate, [](Engine::GameObject& o) { o.GetComponent<INPCsManager>()->Initialize(30); },
         "no guards host installed"},
        {ArenaInstall::TerritoryControlTemplate, [](Engine::GameObject&) {}, "no territory control host installed"},
        {ArenaInstall::EnvironmentEventsTemplate,
         [](Engine::GameObject& o) { o.GetComponent<IMatchEnvironmentEventsManager>()->CreateStorm(); },
         "no network layer; there will be no storm"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row keeps a message logged by an earlier row from satisfying a
        // later one.
        Engine::ScopedLogCapture log;
        Engine::GameObject* object = Engine::SceneManager::Instantiate(c.name, processor);
        ASSERT_NE(object, nullptr);
        rt.Step();  // the managers start
        c.use(*object);
        rt.Step();
        // The level has to match as well, so the same text logged as a warning would not pass.
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error)) << c.name << ": " << c.error;
    }
}

// The arena resource scenes as the scenes manager files them: every scene of the test match type
// is the authored layout "battle_royale_a".
struct LayoutScenes : ::IArenaResourceScenes {
    // Stands in for loading by writing the layout template straight into the match type, in the
    // tournament or the regular slot for arenaId. GameData must exist and know matchType at this
    // point. The promise is resolved on return, which lets AddArena finish without a frame.
    Engine::Promise<void> LoadArenaResourceScene(const std::string& matchType, int arenaId, bool isTournament,
                                                 const std::string&) override {
        auto* type = ::Ruvo::Data::GameData::Instance()->GetMatchTypeByID(matchType);
        const ::Ruvo::Data::matchTypeArenaTemplate pair{"ArenaLayout/battle_royale_a", ""};
        if (isTournament)
            type->SetMatchTypeArenaTournamentTemplates(arenaId, pair);
        else
            type->SetMatchTypeArenaTemplate(arenaId, pair);
        return Engine::Promise<void>::Resolved();
    }
    // The reveal scene has no part in these tests, so this reports success without loading
    // anything.
    Engine::Promise<void> LoadArenaRevealResourceScene(const std::string&, const std::string&) override {
        return Engine::Promise<void>::Resolved();
    }
};

// Follows one arena from the hook to its users. A match type is set up by a loader, the scenes
// object supplies its layout, and AddArena builds the arena from both. The result is then examined
// the way its consumers do it: through the spawn point, navigation and destructibles interfaces.
TEST_F(ArenaInstallTest, AddArenaGivesAnInitialisedArenaWhoseSpawnPointsTheDistributerReads) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    EXPECT_TRUE(ArenaMatchHooks::AddArena(0, false).IsRejected());  // no current match type yet

    // GameData is created before the loader because the loaded match type has to be found there
    // later.
    Engine::GameObject::Create("GameData")->AddComponent<::Ruvo::Data::GameData>();
    auto* loader = Engine::GameObject::Create("loader")->AddComponent<::Ruvo::Data::ClientMatchTypeDataLoader>();
    // The id and scene list are filled in before the step that lets the loader do its work. The id
    // must equal the one CurrentMatchTypeId returns below.
    loader->_id = "arena_join_test";
    loader->_defaultArenaScenes = {"arena_join_test_0"};
    rt.Step();
    // Only its address is handed over, so this object must live until the last AddArena call of
    // the test is done.
    LayoutScenes scenes;
    ::Ruvo::Data::MatchTypeData::SetArenaResourceScenes(&scenes);
    // Names the current match type. The same AddArena call that was rejected above can now
    // succeed.
    ArenaHosts::CurrentMatchTypeId = [] { return std::string("arena_join_test"); };

    auto added = ArenaMatchHooks::AddArena(0, false);
    // Checked directly after the call with no step in between, since the scenes object answers
    // with resolved promises.
    ASSERT_TRUE(added.IsResolved()) << Engine::ErrorMessage(added.GetError());
    Engine::GameObject* arenaObject = added.Value();
    ASSERT_NE(arenaObject, nullptr);
    auto* arena = arenaObject->GetComponent<::Arena>();
    ASSERT_NE(arena, nullptr);
    EXPECT_TRUE(arena->Initialized());

    // The distributer looks for the spawn point view among the arena object's components.
    const IArenaSpawnPoints* points = nullptr;
    // The cast is tried on each component in turn and the loop stops at the first that fits. If
    // none does, the last failed cast leaves points null for the check below.
    for (const auto& c : arenaObject->Components())
        if ((points = dynamic_cast<const IArenaSpawnPoints*>(c.get()))) break;
    ASSERT_NE(points, nullptr);
    const auto transforms = points->PlayerSpawnPoints();
    // The authored layout used here has ten individual spawn points and, as checked below, none
    // for teams.
    ASSERT_EQ(transforms.size(), 10u);
    // Sharing a root proves that the transforms belong to the arena just added and not to some
    // other object in the scene.
    for (Engine::Transform* t : transforms) EXPECT_EQ(t->Owner().Root(), arenaObject->Root());
    EXPECT_TRUE(points->TeamPlayerSpawnPoints().empty());
    EXPECT_NE(dynamic_cast<IArenaNavigation*>(arena), nullptr);

    // The destructibles of the added arena are numbered by the manager the hook gives it.
    ArenaMatchHooks::InitializeDestructibles(*arenaObject);
    // The hook leaves its manager on the arena object itself, which is where it is looked up.
    auto* destructibles = arenaObject->GetComponent<DestructiblesManager>();
    ASSERT_NE(destructibles, nullptr);
    EXPECT_TRUE(destructibles->IsInitialized());
    // The manager must also be reachable through its contract, not just as the concrete class.
    EXPECT_NE(dynamic_cast<IDestructiblesManager*>(destructibles), nullptr);
}

}  // namespace
}  // namespace Ruvo::Match
