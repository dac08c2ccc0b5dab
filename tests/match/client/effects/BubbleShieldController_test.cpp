/*
 * Checks the life of a bubble shield around a spawned player, in frames of 0.1 s. The bubble stays
 * on its player while the player is invincible, shrinks and fades once that ends, and then
 * destroys itself and reports it through OnDestroyed. The fixture adds a camera and a hand-built
 * bubble to the players' fixture, and the tests steer the bubble only through the player's
 * invincibility and the passing frames.
 */
#include "match/client/effects/BubbleShieldController.h"

#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

using Effects::BubbleShieldController;

class BubbleShieldControllerTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        AddCharacter({});
        camera = Engine::GameObject::Create("Camera");
        camera->GetTransform().SetPosition({0.0f, 20.0f, -10.0f});
        Engine::GameObject* root = Engine::GameObject::Create("Bubble");
        // Kept inactive until the fields are assigned, so the component wakes with its transforms
        // and renderers in place.
        root->SetActive(false);
        Engine::GameObject* scaled = Engine::GameObject::Create("Sphere", root);
        sprite = scaled->AddComponent<Engine::SpriteRenderer>();
        bubble = root->AddComponent<BubbleShieldController>();
        bubble->_transformToScale = &scaled->GetTransform();
        bubble->_transformToBillboard = &scaled->GetTransform();
        bubble->_spriteRenderersToFade = {sprite};
        root->SetActive(true);
        bubble->OnDestroyed = [this](IBubbleShieldController& destroyed) {
            ++destroyedCount;
            EXPECT_EQ(&destroyed, bubble);
        };
    }
    // Frames of 0.1 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(0.1);
    }

    Engine::GameObject* camera = nullptr;
    Engine::SpriteRenderer* sprite = nullptr;
    BubbleShieldController* bubble = nullptr;
    int destroyedCount = 0;
};

TEST_F(BubbleShieldControllerTest, FollowsWhileInvincibleAndShrinksInTheFrameInvincibilityEnds) {
    Player& player = Spawn(0, 1, {3.0f, 0.0f, 4.0f});
    player.State().SetIsInvincible(true);
    bubble->Activate(0.25f, 0.75f, player, &camera->GetTransform());
    EXPECT_EQ(bubble->PlayerId(), player.Id());
    // These 2 s go well beyond the one second after which a bubble without invincibility would
    // leave.
    Frames(20);
    EXPECT_FALSE(bubble->ShrinkStarted()) << "invincible for 2 s";
    EXPECT_EQ(bubble->GetTransform().Position(), player.GetTransform().Position());
    EXPECT_FLOAT_EQ(bubble->_transformToScale->LocalScale().x, 1.0f) << "grown";

    // The player moves in the same frame in which invincibility ends, so starting to shrink must
    // not skip that frame's follow.
    player.PlaceAt({5.0f, 0.0f, 5.0f});
    player.State().SetIsInvincible(false);
    Frames(1);
    EXPECT_TRUE(bubble->ShrinkStarted());
    EXPECT_EQ(bubble->GetTransform().Position(), player.GetTransform().Position());
    EXPECT_FLOAT_EQ(bubble->GetTransform().Position().x, 5.0f);
    // With the frame before, 0.5 s of the 0.75 s end duration are over; the last five frames bring
    // it to 1 s.
    Frames(4);
    EXPECT_LT(sprite->Color().a, 1.0f) << "fading";
    EXPECT_EQ(destroyedCount, 0);
    Frames(5);
    EXPECT_EQ(destroyedCount, 1) << "destroyed after the end duration, reported once";
}

TEST_F(BubbleShieldControllerTest, ABubbleThatNeverSeesInvincibilityLeavesAfterOneSecond) {
    Player& player = Spawn(0, 1);
    bubble->Activate(0.25f, 0.75f, player, &camera->GetTransform());
    // Nine frames are 0.9 s and three more make 1.2 s, which encloses the limit of one second.
    Frames(9);
    EXPECT_FALSE(bubble->ShrinkStarted());
    Frames(3);
    EXPECT_TRUE(bubble->ShrinkStarted());
}

}  // namespace
}  // namespace Ruvo::Match::Testing
