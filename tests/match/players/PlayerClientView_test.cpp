// A real player entity answers the registry's client view over its own managers.
#include <gtest/gtest.h>

#include "contracts/players/IPlayerClientView.h"
#include "match/players/PlayerAnimator.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match {
namespace {

using namespace Ruvo::Match::Testing;

// Stands in for the drawn character and keeps the last visibility type it was given. It starts as
// CompletelyVisible, so a later CompletelyHidden can only have come through a SetVisibility call.
class VisibilityModel : public ICharacterModel {
public:
    CharacterVisibilityType last = CharacterVisibilityType::CompletelyVisible;
    void SetSpeed(float) override {}
    void SetVisibility(CharacterVisibilityType type) override { last = type; }
    bool IsCharacterVisible() const override { return last != CharacterVisibilityType::CompletelyHidden; }
    void HitEffect() override {}
    void InstantiateWeaponModel(const std::string&) override {}
    void ActivateShootingAnimation(float, float, bool, bool) override {}
    void ActivateReloadAnimation() override {}
};

class PlayerClientViewTest : public PlayersFixture {
protected:
    void SetUp() override {
        // Chosen before the base SetUp runs, so that the fixture is set up for this environment.
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        AddCharacter(CharacterRow{});
    }
};

TEST_F(PlayerClientViewTest, RealPlayerAnswersTheView) {
    Player& player = Spawn(0, 1, glm::vec3(3.0f, 0.0f, -2.0f));
    // The cross-cast from one interface to the other is resolved on the real object, so it gives a
    // non-null pointer only if Player implements the view as well.
    auto* view = dynamic_cast<IPlayerClientView*>(static_cast<IPlayer*>(&player));
    ASSERT_NE(view, nullptr);

    const glm::vec3 at = view->LastArenaPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);

    VisibilityModel model;
    auto* animator = dynamic_cast<PlayerAnimator*>(player.PlayerAnimator());
    ASSERT_NE(animator, nullptr);
    // The model is a local of this test while the player outlives the test body, so the animator
    // must be handed nullptr again before the end or it would keep a dangling pointer.
    animator->SetCharacterModel(&model);
    view->SetModelVisible(false);
    EXPECT_EQ(model.last, CharacterVisibilityType::CompletelyHidden);
    EXPECT_FALSE(player.IsModelVisible());
    view->SetModelVisible(true);
    EXPECT_EQ(model.last, CharacterVisibilityType::CompletelyVisible);
    animator->SetCharacterModel(nullptr);

    auto* weapon = player.GetGameObject().GetComponent<PlayerWeaponController>();
    ASSERT_NE(weapon, nullptr);
    weapon->Initialize(player.Weapon(), 3, 2.0f);
    // One shot out of a clip of 3 leaves 2; without it the refill below could not be told from a
    // clip that was full all along.
    weapon->AuthorityAttack(&player, glm::vec3(1.0f, 0.0f, 0.0f), false, 0.0f);
    ASSERT_EQ(weapon->ShotsLeft(), 2);
    view->RefillClipAndResetReload();
    EXPECT_EQ(weapon->ShotsLeft(), 3);

    EXPECT_FALSE(player.LifeManager()->LocalHPTrackerRunning());
    view->StartLocalHitPointTracker();
    EXPECT_TRUE(player.LifeManager()->LocalHPTrackerRunning());

    // Checked on both sides of the call, which shows that InitializeOwnerSide sets the flag and
    // not the spawn.
    EXPECT_FALSE(player.GetPlayerController()->IsOwningClient());
    view->InitializeOwnerSide();
    EXPECT_TRUE(player.GetPlayerController()->IsOwningClient());
}

}  // namespace
}  // namespace Ruvo::Match
