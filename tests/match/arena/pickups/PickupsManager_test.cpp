// The pickups manager component made from its template under a processor-like owner, with
// test-double hosts: in local play its authority half generates the arena's pickups and the
// player drops, and hands every announcement straight to its client half.
#include "match/arena/pickups/PickupsManager.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/bots/BotContracts.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaInstall.h"
#include "tests/match/arena/ArenaTestSupport.h"
#include "tests/match/arena/support/FakePickupsHost.h"

namespace Ruvo::Match {
namespace {

using Data::PickupType;
using namespace Testing;

struct ClientHost : IPickupsClientHost {
    bool AllClientBasicAssetsLoaded() const override { return true; }
    bool IsClientOnly() const override { return false; }
    bool IsPositionFreeForPickup(const glm::vec3&) const override { return true; }
    bool IsPositionInScreenView(const glm::vec3&) const override { return false; }
    void ActivateCollidersInArea(const glm::vec3&) override {}
    bool HasPlayerEntity(PlayerEntityRef) const override { return true; }
};

class PickupsManagerComponent : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        AuthorityPickup::ResetIdsForTesting();
        ArenaHosts::Reset();
        ArenaInstall::Install();
        ArenaHosts::PickupsAuthorityHost = [this]() -> std::unique_ptr<IPickupsAuthorityHost> {
            auto made = std::make_unique<FakePickupsHost>();
            made->spawnPoints = {{{3.0f, 0, 3.0f}, PickupType::RuvoCoin1, PickupType::Diamond1},
                                 {{-6.0f, 0, 2.0f}, PickupType::Hp1, PickupType::Hp1}};
            authority = made.get();
            return made;
        };
        ArenaHosts::PickupsClientHost = [] { return std::make_unique<ClientHost>(); };
    }
    void TearDown() override {
        BotHooks::AuthorityPickupsCreatedAtPosition = [](glm::vec3) {};
        ArenaHosts::Reset();
        ArenaMatchFixture::TearDown();
    }
    // The processor's step: the manager from its template, as a child of the processor.
    PickupsManager* Make() {
        StartMatch(MatchEnvironment::AuthorityAndClient)->processor = &processor;
        auto* object = Engine::SceneManager::Instantiate(ArenaInstall::PickupsTemplate,
                                                         Engine::GameObject::Create("Processor"));
        auto* manager = object ? object->GetComponent<PickupsManager>() : nullptr;
        rt.Step();
        return manager;
    }

    Ruvo::Testing::FakeArenaProcessor processor;
    FakePickupsHost* authority = nullptr;
};

TEST_F(PickupsManagerComponent, LocalPlayGeneratesTheArenasPickupsAndShowsThemThroughTheClientHalf) {
    PickupsManager* manager = Make();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->AuthorityLogic(), nullptr);
    ASSERT_NE(manager->ClientLogic(), nullptr);
    // The template carries the content's data: coins by worth and a behaviour per source.
    ASSERT_FALSE(manager->_dropRuvoCoinsPickupsData.empty());
    EXPECT_EQ(manager->_dropRuvoCoinsPickupsData.front().CurrencyValue, 1);
    EXPECT_EQ(manager->_behavioursData.size(), 4u);

    // The arena was loaded before the manager: its static pickups exist at once.
    EXPECT_EQ(manager->AuthorityLogic()->LivePickups(), 2u);
    IPickupsManager& contract = *manager;
    contract.AuthoritySendLayoutToLocalClient();
    EXPECT_EQ(manager->ClientLogic()->Count(), 2u);

    // A dead player's currency total: split into denominations, one burst per kind, each shown.
    contract.AuthorityCreatePlayerDrop(IPickupsManager::PlayerDrop::CurrencyTotal, 13, {1.0f, 0.0f, 1.0f}, nullptr);
    const size_t afterDrop = manager->AuthorityLogic()->LivePickups();
    EXPECT_GT(afterDrop, 2u);
    EXPECT_EQ(manager->ClientLogic()->Count(), afterDrop);
    int worth = 0;
    for (int id = 0; id < 100; ++id)
        if (const AuthorityPickup* p = manager->AuthorityLogic()->FindPickup(id); p && p->Source() == PickupSource::Player)
            worth += manager->AuthorityLogic()->GetPickupData(p->PickupType())->CurrencyValue;
    EXPECT_EQ(worth, 13);

    // Keys and buffs are bursts of their own kind; the bots' range query sees them all.
    contract.AuthorityCreatePlayerDrop(IPickupsManager::PlayerDrop::Key1, 2, {20.0f, 0.0f, 20.0f}, nullptr);
    std::vector<IAuthorityPickup*> found(256, nullptr);
    EXPECT_EQ(contract.GetPickupsInRange(found, {20.0f, 0.0f, 20.0f}, 6, 1u), 2);
    EXPECT_EQ(contract.MaxPerPlayer(), authority->currency.MaxPerPlayer);
}

TEST_F(PickupsManagerComponent, ProcessorBurstsAreAnnouncedOnceAndReplayedOnTheClient) {
    std::vector<glm::vec3> botsSawBursts;
    BotHooks::AuthorityPickupsCreatedAtPosition = [&](glm::vec3 p) { botsSawBursts.push_back(p); };
    PickupsManager* manager = Make();
    ASSERT_NE(manager, nullptr);
    manager->AuthoritySendLayoutToLocalClient();
    manager->AuthorityCreateMultiplePickups(static_cast<int>(PickupType::Speed1), static_cast<int>(PickupSource::Base),
                                            {4.0f, 0.0f, -4.0f}, 1);
    EXPECT_EQ(manager->AuthorityLogic()->LivePickups(), 3u);
    ASSERT_EQ(manager->ClientLogic()->Count(), 3u);
    ASSERT_EQ(botsSawBursts.size(), 1u);  // one burst, one notice to the bots
    EXPECT_EQ(botsSawBursts[0], glm::vec3(4.0f, 0.0f, -4.0f));
    // The client's replay of the seed lands in the authority's cell.
    const AuthorityPickup* speed = manager->AuthorityLogic()->FindPickup(2);
    ASSERT_NE(speed, nullptr);
    bool sameCell = false;
    for (const ClientPickup* p : manager->ClientLogic()->Pickups())
        if (p->Type == PickupType::Speed1) sameCell = PickupsManagerAuthorityLogic::GetXZPosition(p->Destination) == speed->Cell();
    EXPECT_TRUE(sameCell);
}

}  // namespace
}  // namespace Ruvo::Match
