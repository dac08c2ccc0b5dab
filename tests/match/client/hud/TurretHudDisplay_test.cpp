/*
 * Drives one turret through a capture and checks that its HUD bar follows. The fixture spawns a
 * local player, gives the turret an authority state with 3000 hit points, attaches the HUD to it
 * and loads the assets the bars need. The test then changes the turret directly by damage and by
 * Update, and runs a runtime step after each change before it reads the HUD.
 */
#include "match/client/hud/TurretHudDisplay.h"

#include <gtest/gtest.h>

#include "match/client/hud/HudTemplates.h"
#include "match/net/schema/NetworkSchema.h"
#include "tests/match/arena/support/FakeDamageDealer.h"
#include "tests/match/client/support/FakeMatchClientView.h"
#include "tests/match/players/PlayersFixture.h"

using namespace Ruvo::Match;

namespace {

class TurretHudTest : public Testing::PlayersFixture {
protected:
    void SetUp() override {
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        AddCharacter({});
        view.local = &Spawn(0, 2);
        state = std::make_unique<Engine::Net::NetState>(*Net::NetworkSchema::Shared()->FindState(Net::ITerritoryController::Type));
        turret = Engine::GameObject::Create("Turret")->AddComponent<TerritoryController>();
        turret->AttachAuthority(*state, 3000);
        // With no pickups created and the draw fixed at 0, the capture has no side effects and the
        // same outcome on each run.
        turret->CreatePickups = [](const PickupBurstRequest&) {};
        turret->DrawZeroOrOne = [] { return 0; };
        hud = &AttachTurretHud(*turret);
        rt.Step();
        view.LoadBasicAssets();
        view.LoadTeamsAssets();
        rt.Step();
    }
    bool Shown() const { return hud->_healthBarContainer.Get()->ActiveSelf(); }

    Testing::FakeMatchClientView view;
    std::unique_ptr<Engine::Net::NetState> state;
    TerritoryController* turret = nullptr;
    TurretHudDisplay* hud = nullptr;
};

}  // namespace

TEST_F(TurretHudTest, ACapturedTurretHidesAtZeroThenShowsItsNewHoldersLook) {
    ASSERT_NE(hud->ActiveHpBar(), nullptr);
    EXPECT_TRUE(hud->ActiveBarIsEnemyLook());  // neutral
    EXPECT_TRUE(Shown());
    Testing::FakeDamageDealer dealer{2};  // the local player's team
    DamageData hit;
    hit.Damage = 3500;
    hit.DamageDealer = &dealer;
    // 3500 damage exceeds the 3000 hit points, so a single hit empties the bar and passes the
    // turret to the dealer's team, 2.
    turret->TakeDamage(hit);
    rt.Step();
    ASSERT_EQ(turret->TeamId(), 2);
    EXPECT_FALSE(Shown());
    turret->Update(5.0);  // vulnerable again, hit points back
    rt.Step();
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(hud->ActiveBarIsEnemyLook());
    EXPECT_FLOAT_EQ(hud->ActiveHpBar()->_hpBarFill.Get()->Value(), 1.0f);
    EXPECT_EQ(hud->ActiveHpBar()->_hpText.Get()->GetText(), "3000");
}
