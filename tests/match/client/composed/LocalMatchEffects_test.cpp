// The match's effects installed as main() installs them, in a local match with the real
// players, arena and bots: the match scene's effects manager is the match's, bubbles follow the
// players that spawn protected, and a hit on the local player flashes the overlay.
#include <gtest/gtest.h>

#include "contracts/matchclient/IMatchEffectsManager.h"
#include "engine/core/World.h"
#include "foundation/game/ui/FlashEffectForUI.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/effects/BubbleShieldController.h"
#include "match/client/effects/EffectPoolManager.h"
#include "match/client/effects/MatchEffectsInstall.h"
#include "match/client/effects/MatchEffectsManager.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/ui/MatchUI.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/Player.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::MatchManager;

class LocalMatchEffectsTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override {
        Ruvo::Match::InstallMatchControls();
        Ruvo::Match::InstallMatchClientUI();
        Ruvo::Effects::InstallMatchEffects();
    }
    Ruvo::Match::Player* Local(MatchManager& m) const {
        for (auto* p : m.PlayerEntitiesManager()->Players())
            if (p == m.LocalPlayer()) return dynamic_cast<Ruvo::Match::Player*>(p);
        return nullptr;
    }
};

}  // namespace

TEST_F(LocalMatchEffectsTest, TheMatchHasItsEffectsBubblesAndHitFlash) {
    ShortMatch("battle_royale", 30);
    MatchManager* m = RunUntilFightStart("battle_royale", 4);
    ASSERT_NE(m, nullptr);
    auto* effects = dynamic_cast<Ruvo::Effects::MatchEffectsManager*>(m->MatchEffectsManager());
    ASSERT_NE(effects, nullptr) << "the match scene has no effects manager";
    EXPECT_EQ(Ruvo::Match::IMatchEffectsManager::Instance(), effects);
    EXPECT_EQ(effects->_teleportOriginEffectTemplate, "TeleportOriginEffect") << "the content's scene values";

    Ruvo::Match::Player* local = Local(*m);
    ASSERT_NE(local, nullptr);
    auto* shields = m->GetGameObject().GetComponent<Ruvo::Match::MatchBubbleShieldsManager>();
    ASSERT_NE(shields, nullptr);
    EXPECT_EQ(effects->BubbleShieldsManager(), shields);
    shields->AuthorityCreateInstantBuubleShieldEvent(*local);
    rt.StepFrames(5, 1.0 / 30.0);
    auto bubbles = Engine::World::FindObjectsOfType<Ruvo::Effects::BubbleShieldController>(true);
    ASSERT_EQ(bubbles.size(), 1u) << "the event reaches the client, which makes the bubble";
    EXPECT_EQ(bubbles[0]->PlayerId(), local->Id());
    EXPECT_FLOAT_EQ(bubbles[0]->GetTransform().Position().x, local->GetTransform().Position().x);
    rt.StepFrames(60, 1.0 / 30.0);  // never protected: it leaves after 1 s and its shrink
    EXPECT_TRUE(Engine::World::FindObjectsOfType<Ruvo::Effects::BubbleShieldController>(true).empty());

    auto* ui = dynamic_cast<Ruvo::Match::MatchUI*>(m->MatchUI);
    ASSERT_NE(ui, nullptr);
    Engine::UI::CanvasGroup* flash = ui->_getHitEffect->canvasToFlash.Get();
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.0f);
    Ruvo::Match::DamageData hit;
    hit.Damage = 100;
    hit.IgnoreInvincibility = true;
    local->TakeDamage(hit);
    bool flashed = false;
    for (int f = 0; f < 10 && !flashed; ++f) {
        rt.Step(1.0 / 30.0);
        flashed = flash->Alpha() > 0.0f;
    }
    EXPECT_TRUE(flashed) << "the local player's hit flashes the overlay";
}
