// The crates manager component under a processor-like owner with a test-double host, its
// client half's queue of what arrives before the client's basic assets, and the crates' models.
#include "match/arena/crates/ArenaCratesManager.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaInstall.h"
#include "contracts/matchclient/IMaterialAnimationController.h"
#include "match/arena/EnvironmentAssetHandler.h"
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"
#include "match/core/data/GameData.h"
#include "tests/match/arena/ArenaTestSupport.h"
#include "tests/match/arena/support/FakeCratesHost.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match {
namespace {

using namespace Testing;

// Fixture for the component tests: it swaps the authority half's host for a FakeCratesHost and
// builds the manager from the installed crates template. Nothing is created in SetUp itself; each
// test picks its environment through Make, and that choice decides which halves the manager has.
class CratesManagerComponent : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        AuthorityGoldenArenaCratesManager::ResetForTesting();
        ArenaHosts::Reset();
        ArenaInstall::Install();
        // The factory captures this fixture but is kept in ArenaHosts, outside it, so TearDown has
        // to reset ArenaHosts before the fixture goes. Ownership of the fake passes to whoever
        // calls the factory.
        ArenaHosts::CratesAuthorityHost = [this]() -> std::unique_ptr<ICratesAuthorityHost> {
            auto made = std::make_unique<FakeCratesHost>();
            Data::ArenaCrateData data;
            data._type = ArenaCrateType::Currency1;
            made->data[ArenaCrateType::Currency1] = data;
            // At 100 percent each of the four points below gets a crate, so the tests can rely on
            // exactly four.
            made->settings.CratesPercent = 100;
            made->rolls[ArenaCrateType::Currency1] = {PickupType::RuvoCoin5, 99};
            // The points lie on the x axis at 3, 6, 9 and 12, which makes the greatest distance
            // from the centre 12.
            for (int i = 0; i < 4; ++i)
                made->points.push_back({glm::vec3(3.0f * static_cast<float>(i + 1), 0, 0), ArenaCrateType::Currency1, nullptr});
            host = made.get();
            return made;
        };
    }
    void TearDown() override {
        ArenaHosts::Reset();
        AuthorityGoldenArenaCratesManager::ResetForTesting();
        ArenaMatchFixture::TearDown();
    }
    // The processor is set on the match before the template is instantiated, and one runtime step
    // passes before the manager is handed out. The result is null when the template gives no
    // object or the object has no manager, so callers assert on it first.
    ArenaCratesManager* Make(MatchEnvironment environment) {
        StartMatch(environment)->processor = &processor;
        auto* object = Engine::SceneManager::Instantiate(ArenaInstall::CratesTemplate, Engine::GameObject::Create("Processor"));
        auto* manager = object ? object->GetComponent<ArenaCratesManager>() : nullptr;
        rt.Step();
        return manager;
    }

    Ruvo::Testing::FakeArenaProcessor processor;
    // Not owned: it points into the unique_ptr the factory gave away, and it stays null in a test
    // where the factory is never called.
    FakeCratesHost* host = nullptr;
};

// Local play has both halves in one process, so the layout goes from the authority half to the
// client half by a direct call. Crates are matched by id and must carry the same HP on both sides.
TEST_F(CratesManagerComponent, LocalPlayCreatesTheCratesAndHandsTheLayoutToTheClientHalf) {
    ArenaCratesManager* manager = Make(MatchEnvironment::AuthorityAndClient);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->AuthorityLogic(), nullptr);
    ASSERT_NE(manager->ClientLogic(), nullptr);
    ASSERT_EQ(manager->AuthorityLogic()->Crates().size(), 4u);

    IArenaCratesManager& contract = *manager;
    contract.SendInitialCratesLayoutToLocalClient();
    ASSERT_EQ(manager->ClientLogic()->Crates().size(), 4u);
    for (const ClientArenaCrate& crate : manager->ClientLogic()->Crates()) {
        const AuthorityArenaCrate* authority = manager->AuthorityLogic()->FindCrate(crate.Id);
        ASSERT_NE(authority, nullptr);
        EXPECT_EQ(crate.Hp, authority->HP());
    }
    // The bots' view of the same crates.
    const IArenaCratesManagerAuthorityLogic& bots = *manager;
    // The farthest of the four points is at x = 3 * 4 = 12.
    EXPECT_FLOAT_EQ(bots.CratesGreatestDistanceFromCenter(), 12.0f);
}

// With an authority but no client half there is nobody to hand a local-play update to. Each entry
// point must then throw std::logic_error; a quiet return or another exception type fails the test.
TEST_F(CratesManagerComponent, LocalPlayEntryPointsRefuseOutsideLocalPlay) {
    ArenaCratesManager* manager = Make(MatchEnvironment::AuthorityOnly);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->ClientLogic(), nullptr);
    EXPECT_THROW(manager->LocalPlayCrateHpUpdate(0, 10), std::logic_error);
    EXPECT_THROW(manager->LocalPlayCrateDestoryed(0), std::logic_error);
    EXPECT_THROW(manager->LocalPlayCreateSingleCrate({}), std::logic_error);
}

// A client connected to a remote server keeps a bare aiming copy of each crate it shows, with
// a body on the crates layer, so that its own crate searches (auto-aim) find crates; what the
// client half shows decides which the searches give, and a destroyed crate's copy goes.
TEST_F(CratesManagerComponent, ARemoteClientAimsAtCopiesOfTheCratesItShows) {
    ArenaCratesManager* manager = Make(MatchEnvironment::ClientOnly);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->AuthorityLogic(), nullptr);
    ArenaCratesManagerClientLogic& client = *manager->ClientLogic();
    using Data = ArenaCratesManagerClientLogic::ClientCreationData;
    // The creation data gives id, position and HP first and ends with whether the local player
    // sees the crate. The separate last argument says that the client's assets are ready, so these
    // crates are made at once and not queued.
    client.OnCrateCreated(Data{4, {2, 0, 0}, 500, 500, ArenaCrateType::Currency1, true}, true);
    client.OnCrateCreated(Data{7, {6, 0, 0}, 500, 500, ArenaCrateType::Currency1, true}, true);
    client.OnCrateCreated(Data{9, {30, 0, 0}, 500, 500, ArenaCrateType::Currency1, false}, true);  // hidden from us
    client.OnCrateCreated(Data{8, {4, 0, 0}, 0, 500, ArenaCrateType::Currency1, true}, true);     // HP 0: never shown
    // Crates 4, 7 and 9 have copies and crate 8 has none. Being hidden does not prevent a copy: it
    // only keeps crate 9 out of the search results.
    EXPECT_EQ(manager->AimingCopyCount(), 3u);

    const auto crates = Engine::Physics::LayerBit(Layout::ArenaLayers::Crates);
    // The small sphere sits at crate 7's position, and the nearest other crate is two units away,
    // so a single hit proves that this copy has a body on the crates layer.
    const auto atCopy = Engine::Physics::PhysicsWorld::OverlapSphere({6, 0.5f, 0}, 0.1f, crates);
    ASSERT_EQ(atCopy.size(), 1u);
    // The copy carries the authority's crate component even though this process has no authority
    // logic, which lets the searches return the same type in both roles.
    ASSERT_NE(atCopy[0]->GetGameObject().GetComponent<AuthorityArenaCrate>(), nullptr);
    EXPECT_EQ(atCopy[0]->GetGameObject().GetComponent<AuthorityArenaCrate>()->Id(), 7);

    const IArenaCratesManagerAuthorityLogic& searches = *manager;
    std::vector<IAuthorityArenaCrate*> found;
    // Captures found by reference, so each call reads the result of the latest search. The cast is
    // needed because the interface type the search fills in is not the one the test reads the id
    // from.
    auto ids = [&] {
        std::vector<int> out;
        for (auto* c : found) out.push_back(dynamic_cast<AuthorityArenaCrate*>(c)->Id());
        return out;
    };
    // From x = 7, crate 7 at x = 6 is 1 away and crate 4 at x = 2 is 5 away, hence the order 7, 4.
    // Crate 9 is 23 away and in range, but still hidden.
    searches.GetArenaCratesInRange({7, 0, 0}, 100.0f, false, found);
    EXPECT_EQ(ids(), (std::vector<int>{7, 4})) << "visible ones, nearest first";
    // Crate 4, at distance 5, falls outside a range of 3. The vector still holds 7 and 4 from the
    // search before, so this also shows that a search replaces its contents and does not append.
    searches.GetArenaCratesInRange({7, 0, 0}, 3.0f, false, found);
    EXPECT_EQ(ids(), (std::vector<int>{7}));
    // No new copy is made here; the visibility change alone lets the search return the existing
    // one. From x = 29 crate 9 is 1 away, while the others are more than 5 away.
    client.UpdateCrateVisibility(9, true, true);
    searches.GetArenaCratesInRange({29, 0, 0}, 5.0f, false, found);
    EXPECT_EQ(ids(), (std::vector<int>{9})) << "shown once the client half shows it";

    // Destroying the crate in the client half must reach the manager's copy too. A runtime step
    // passes before the count and the physics query are checked.
    client.CrateDestroyed(7, true);
    rt.Step();
    EXPECT_EQ(manager->AimingCopyCount(), 2u);
    EXPECT_TRUE(Engine::Physics::PhysicsWorld::OverlapSphere({6, 0.5f, 0}, 0.1f, crates).empty());
    // Crate 4 is now the nearest at distance 5, followed by crate 9 at 23.
    searches.GetArenaCratesInRange({7, 0, 0}, 100.0f, false, found);
    EXPECT_EQ(ids(), (std::vector<int>{4, 9}));

    // In sight only when asked: a permanent wall between the search point and a crate hides it.
    Utils::TargetSearchingUtils::VisionBlockersMask = Engine::Physics::LayerBit(Layout::ArenaLayers::Solid);
    auto* wall = Engine::GameObject::Create("Wall");
    // The wall is 0.5 wide at x = 3, past crate 4 at x = 2 and before crate 9 at x = 30. Seen from
    // the origin it therefore blocks only crate 9.
    wall->GetTransform().SetPosition({3, 1, 0});
    auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
    box->SetSize({0.5f, 2, 4});
    // The layer has to be the one in VisionBlockersMask, otherwise the sight check would not count
    // the box as a blocker.
    box->SetLayer(Layout::ArenaLayers::Solid);
    searches.GetArenaCratesInRange({0, 0, 0}, 100.0f, true, found);
    EXPECT_EQ(ids(), (std::vector<int>{4})) << "the crate behind the wall is left out";
    // The same search without the sight condition finds both crates again, so it was the wall and
    // not the range that left crate 9 out.
    searches.GetArenaCratesInRange({0, 0, 0}, 100.0f, false, found);
    EXPECT_EQ(ids(), (std::vector<int>{4, 9}));
    Engine::Destroy(wall);

    Engine::ScopedLogCapture log;
    // The copy of crate 7 went with its crate above, so this second removal finds nothing. It must
    // log an error and carry on.
    manager->RemoveAimingCopy(7);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "Crate was not found in list"));
}

// Uses the client half alone, with no manager. Calls whose last argument is false only queue, and
// CreatePendingCrates then applies the lot: crate 1 ends with HP 200 and hidden, crate 2 is
// cancelled by its queued destruction, and crate 3 is dropped for its HP of 0.
TEST(CratesClientHalf, AnnouncementsBeforeTheAssetsAreQueuedAndAppliedOnce) {
    ArenaCratesManagerClientLogic client;
    using Data = ArenaCratesManagerClientLogic::ClientCreationData;
    client.OnCrateCreated(Data{1, {1, 0, 1}, 500, 500, ArenaCrateType::Currency1, true}, false);
    client.OnCrateCreated(Data{2, {2, 0, 2}, 500, 500, ArenaCrateType::Currency1, true}, false);
    client.OnCrateCreated(Data{3, {3, 0, 3}, 0, 500, ArenaCrateType::Currency1, true}, false);  // HP 0: never shown
    client.CrateHpUpdate(1, 300, false);
    client.CrateHpUpdate(1, 200, false);  // the latest wins
    client.UpdateCrateVisibility(1, false, false);
    client.CrateDestroyed(2, false);
    EXPECT_TRUE(client.Crates().empty());
    client.CreatePendingCrates();
    ASSERT_EQ(client.Crates().size(), 1u);
    EXPECT_EQ(client.Crates()[0].Id, 1);
    EXPECT_EQ(client.Crates()[0].Hp, 200);
    EXPECT_FALSE(client.IsCrateVisibleToLocalPlayer(1));
    // The queue has to be empty afterwards, or another call would create the same crates again.
    EXPECT_EQ(client.PendingCreations(), 0u);

    // After the assets: at once; an unknown id is skipped.
    client.CrateHpUpdate(1, 150, true);
    client.CrateHpUpdate(9, 10, true);
    client.CrateDestroyed(9, true);
    // The updates for id 9 neither made a crate nor touched crate 1, which keeps the 150 meant for
    // it.
    EXPECT_EQ(client.Crates()[0].Hp, 150);
    client.CrateDestroyed(1, true);
    EXPECT_TRUE(client.Crates().empty());
    // An id that is no longer known counts as not visible.
    EXPECT_FALSE(client.IsCrateVisibleToLocalPlayer(1));
}

// The material animation of a crate model as its handler drives it.
class RecordingMaterials : public Engine::Component, public IMaterialAnimationController {
public:
    // Keeps only the fade duration. One entry is added per call, so the length of fades tells how
    // often the handler was set up.
    void Initialize(const std::vector<Engine::Renderer*>&, float transparencyDuration, const std::vector<std::string>&,
                    float) override {
        fades.push_back(transparencyDuration);
    }
    // The pair is the target visibility followed by whether it is animated: {false, false} is
    // hidden at once, {true, true} is faded in.
    void SetVisibility(bool isVisible, bool useAnimation) override { visibility.push_back({isVisible, useAnimation}); }
    void DoFlashEffect() override { ++flashes; }

    std::vector<float> fades;
    std::vector<std::pair<bool, bool>> visibility;
    int flashes = 0;
};

// A client crate makes its kind's model under the arena's match, drives the model's handler
// (set up once, shown or hidden at once on creation, faded on later visibility changes, flashed
// when the crate loses HP) and destroys the model with the crate; a model without a handler is
// switched on and off instead. A process without a client half makes none.
class CrateModels : public CratesManagerComponent {
protected:
    // Crate models are found through GameData, so the component must exist before a crate is made.
    // The two assertions tie the kinds to the template names registered below; a renamed template
    // would otherwise show up only as a missing model.
    void SetUp() override {
        CratesManagerComponent::SetUp();
        Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        ASSERT_EQ(Ruvo::Data::GameData::Instance()->GetArenaCrateData(ArenaCrateType::Currency1)->ModelTemplate(), "Crate_Currency1");
        ASSERT_EQ(Ruvo::Data::GameData::Instance()->GetArenaCrateData(ArenaCrateType::Random1)->ModelTemplate(), "Crate_Random1");
        Engine::SceneManager::RegisterTemplate("Crate_Currency1", [](Engine::GameObject& root) {
            auto* materials = root.AddComponent<RecordingMaterials>();
            // The handler reaches the recorder through this handle, so what it asks of the
            // materials can be read back from the recorder.
            root.AddComponent<EnvironmentAssetHandler>()->_materialAnimationController =
                Engine::Handle<Engine::Component>(materials);
        });
        // An empty root has no handler, which is the case where the client half switches the
        // object itself.
        Engine::SceneManager::RegisterTemplate("Crate_Random1", [](Engine::GameObject&) {});
    }
    // Null both when the crate has no model and when its model has no recorder.
    static RecordingMaterials* Materials(const ClientArenaCrate& crate) {
        return crate.Model.Get() ? crate.Model->GetComponent<RecordingMaterials>() : nullptr;
    }
};

TEST_F(CrateModels, TheModelFollowsItsCrate) {
    ArenaCratesManager* manager = Make(MatchEnvironment::ClientOnly);
    ASSERT_NE(manager, nullptr);
    ArenaCratesManagerClientLogic& client = *manager->ClientLogic();
    using Data = ArenaCratesManagerClientLogic::ClientCreationData;
    client.OnCrateCreated(Data{1, {2, 0, 5}, 500, 500, ArenaCrateType::Currency1, false}, true);
    client.OnCrateCreated(Data{2, {4, 0, 0}, 500, 500, ArenaCrateType::Random1, false}, true);
    ASSERT_EQ(client.Crates().size(), 2u);
    const ClientArenaCrate& crate = *client.GetCrateById(1);
    RecordingMaterials* materials = Materials(crate);
    ASSERT_NE(materials, nullptr) << "the kind's model";
    EXPECT_EQ(crate.Model->GetTransform().Position(), glm::vec3(2, 0, 5));
    EXPECT_EQ(crate.AssetHandler.Get(), crate.Model->GetComponent<EnvironmentAssetHandler>());
    // Comparing with a vector of one element checks the duration and also that set-up happened
    // once.
    EXPECT_EQ(materials->fades, std::vector<float>{ArenaCratesManagerClientLogic::CRATE_FADE_DURATION});
    EXPECT_EQ(materials->visibility, (std::vector<std::pair<bool, bool>>{{false, false}})) << "hidden at once";

    client.UpdateCrateVisibility(1, true, true);
    EXPECT_EQ(materials->visibility.back(), std::make_pair(true, true)) << "faded in";
    struct HpCase {
        int hp;
        int flashes;
        const char* what;
    };
    // Each row starts from the HP the row before left: 500 to 400 flashes, 400 to 400 and 400 to
    // 450 do not, 450 to 300 does. The comma expression applies the update first and then yields
    // the running flash count.
    for (const HpCase& c : {HpCase{400, 1, "a hit flashes"}, HpCase{400, 1, "the same HP does not"},
                            HpCase{450, 1, "a heal does not"}, HpCase{300, 2, "the next hit does"}})
        EXPECT_EQ((client.CrateHpUpdate(1, c.hp, true), materials->flashes), c.flashes) << c.what;

    // Without a handler the model itself is switched.
    Engine::GameObject* plain = client.GetCrateById(2)->Model.Get();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->ActiveSelf());
    client.UpdateCrateVisibility(2, true, true);
    EXPECT_TRUE(plain->ActiveSelf());

    // Copied out before the destruction, because crate refers to a record of the client half that
    // goes away with it. The handle can still be asked afterwards and gives null once the object
    // is gone.
    Engine::Handle<Engine::GameObject> model = crate.Model;
    client.CrateDestroyed(1, true);
    rt.Step();
    EXPECT_EQ(model.Get(), nullptr) << "the model goes with its crate";
    // The raw pointer may not be used after the object is destroyed, so a handle is taken first.
    // Crate 2 was never destroyed by itself; its model has to go with the manager.
    Engine::Handle<Engine::GameObject> last(plain);
    Engine::Destroy(&manager->GetGameObject());
    rt.Step();
    EXPECT_EQ(last.Get(), nullptr) << "and every model with the manager";
}

TEST_F(CrateModels, NoModelWithoutAClientOrATemplate) {
    using Data = ArenaCratesManagerClientLogic::ClientCreationData;
    {
        // This client half lives in its own block, so it is gone before the environment is
        // switched below.
        StartMatch(MatchEnvironment::AuthorityOnly);
        ArenaCratesManagerClientLogic client;
        client.CreateSingleCrate(Data{1, {}, 500, 500, ArenaCrateType::Currency1, true});
        ASSERT_EQ(client.Crates().size(), 1u);
        EXPECT_EQ(client.Crates()[0].Model.Get(), nullptr) << "a process that presents nothing";
    }
    Match::MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    ArenaCratesManagerClientLogic client;
    Engine::ScopedLogCapture log;
    // The fixture registers no template for the golden kind. The crate is still recorded, with an
    // error in the log and a null model.
    client.CreateSingleCrate(Data{2, {}, 500, 500, ArenaCrateType::Golden, true});
    ASSERT_EQ(client.Crates().size(), 1u);
    EXPECT_EQ(client.Crates()[0].Model.Get(), nullptr);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "[Crates] No crate model Crate_Golden"));
    // Both updates run against a crate with a null model and must still change the record.
    client.UpdateCrateVisibility(2, false, true);
    client.CrateHpUpdate(2, 100, true);
    EXPECT_FALSE(client.IsCrateVisibleToLocalPlayer(2)) << "the record still follows";

    // An exception from the template must not leave CreateSingleCrate; its text ends up in the log
    // line.
    Engine::SceneManager::RegisterTemplate("Crate_Random2", [](Engine::GameObject&) { throw std::runtime_error("broken"); });
    client.CreateSingleCrate(Data{3, {}, 500, 500, ArenaCrateType::Random2, true});
    ASSERT_NE(client.GetCrateById(3), nullptr) << "a model that does not build leaves the crate";
    EXPECT_EQ(client.GetCrateById(3)->Model.Get(), nullptr);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "[Crates] Crate model Crate_Random2 failed: broken"));
}

}  // namespace
}  // namespace Ruvo::Match
