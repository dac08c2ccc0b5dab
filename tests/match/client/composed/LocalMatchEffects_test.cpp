// The match's effects installed as main() installs them, in a local match with the real
// players, arena and bots: the match scene's effects manager is the match's, bubbles follow the
// players that spawn protected, a hit on the local player flashes the overlay, and a crate the
// local player destroys shakes the camera and shows its effect.
#include <gtest/gtest.h>

#include <algorithm>

#include "contracts/matchclient/IMatchEffectsManager.h"
#include "engine/core/World.h"
#include "foundation/game/ui/FlashEffectForUI.h"
#include "foundation/game/ui/ShakeEffect.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/effects/BubbleShieldController.h"
#include "match/client/effects/EffectPoolManager.h"
#include "match/client/effects/MatchEffectsInstall.h"
#include "match/client/effects/MatchEffectsManager.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/ui/MatchUI.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/arena/Arena.h"
#include "match/arena/crates/ArenaCratesManager.h"
#include "match/arena/crates/AuthorityArenaCrate.h"
#include "match/arena/teleporters/PlayerTeleportManager.h"
#include "match/core/MatchService.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/composition/ArenaHostsInstall.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/Player.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::MatchManager;

// Each test starts a match, triggers one cause on the authority's side (a shield event, a hit, a
// teleport or a crate's destruction) and then steps frames while it looks for the visible result.
// Short-lived effects are sampled after every frame and remembered in a flag, since a single look
// at the end could miss them. Positions that are needed later are copied before the cause is
// triggered.
class LocalMatchEffectsTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override {
        Ruvo::Match::InstallMatchControls();
        Ruvo::Match::InstallMatchClientUI();
        Ruvo::Effects::InstallMatchEffects();
    }
    // Finds the local player by comparing pointers in the entity list and returns it as the
    // concrete type. The result is null when no entry matches or the match is of another type, so
    // callers assert on it before use.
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
    // The event is raised directly on the authority, so the bubble found below does not depend on
    // how the player spawned.
    shields->AuthorityCreateInstantBuubleShieldEvent(*local);
    rt.StepFrames(5, 1.0 / 30.0);
    auto bubbles = Engine::World::FindObjectsOfType<Ruvo::Effects::BubbleShieldController>(true);
    // Exactly one is expected, so a bubble left over from the spawn would fail here just as a
    // missing one would.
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
    // The hit names no dealer, and it ignores invincibility so that the result does not hang on
    // whether the player happens to be protected at this moment.
    hit.Damage = 100;
    hit.IgnoreInvincibility = true;
    local->TakeDamage(hit);
    bool flashed = false;
    // Stops at the first frame in which the overlay is visible and gives up after ten, about a
    // third of a second.
    for (int f = 0; f < 10 && !flashed; ++f) {
        rt.Step(1.0 / 30.0);
        flashed = flash->Alpha() > 0.0f;
    }
    EXPECT_TRUE(flashed) << "the local player's hit flashes the overlay";
}

TEST_F(LocalMatchEffectsTest, ALocalTeleportFlashesAtBothEndsAndMovesTheCamera) {
    ShortMatch("battle_royale", 30);
    MatchManager* m = RunUntilFightStart("battle_royale", 4);
    ASSERT_NE(m, nullptr);
    Ruvo::Match::Player* local = Local(*m);
    ASSERT_NE(local, nullptr);
    const glm::vec3 from = local->GetTransform().Position();
    // The target lies 6 and 4 units off along the ground, a distance of about 7.2.
    const glm::vec3 to = from + glm::vec3(6.0f, 0.0f, 4.0f);
    // The authority's teleport as the arena's teleport pads send it.
    auto host = Ruvo::Match::Composition::MakePlayerTeleportHost();
    // Both times sent below are offsets from the host's own server clock, half a second and one
    // second ahead; the 45 frames watched afterwards cover 1.5 s and so reach past both.
    const auto now = static_cast<float>(host->ServerTime());
    host->SendTeleport(*local, from, to, now + 0.5f, now + 1.0f);

    auto camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr);
    bool origin = false, destination = false;
    // The player stays put here, so the camera's follow pulls it back while it jumps.
    const glm::vec3 rigAtStart = camera->Rig()->Position();
    // Only the ground distance is measured, so the rig's height plays no part.
    const float away = glm::length(glm::vec2(rigAtStart.x - to.x, rigAtStart.z - to.z));
    // Starting from the initial distance means that a camera that never gets nearer leaves this
    // unchanged and fails the final check. From a rig 7.2 away, it has to come within 3.6 at some
    // frame.
    float closest = away;
    for (int f = 0; f < 45; ++f) {
        rt.Step(1.0 / 30.0);
        const glm::vec3 rig = camera->Rig()->Position();
        closest = std::min(closest, glm::length(glm::vec2(rig.x - to.x, rig.z - to.z)));
        // An object that exists under this name but is inactive does not count. Once set, the flag
        // stays set, even if the effect is switched off again in a later frame.
        if (auto* o = Engine::World::Find("TeleportOriginEffect"); o && o->ActiveSelf()) origin = true;
        if (auto* d = Engine::World::Find("TeleportDestinationEffect"); d && d->ActiveSelf()) destination = true;
    }
    EXPECT_TRUE(origin);
    EXPECT_TRUE(destination);
    EXPECT_LT(closest, away * 0.5f) << "the camera jumped towards the destination";
}

// Training: a crate in view that the local player destroys shakes the camera at once and shows
// the kind's destroyed effect where it stood, under the arena.
TEST_F(LocalMatchEffectsTest, ADestroyedCrateShakesAndShowsItsEffect) {
    ShortMatch("training", 30);
    MatchManager* m = RunUntilFightStart("training", Ruvo::Data::GameData::Instance()->GetMatchTypeByID("training")->MaxParticipants());
    ASSERT_NE(m, nullptr);
    Ruvo::Match::Player* local = Local(*m);
    ASSERT_NE(local, nullptr);
    auto* processor = dynamic_cast<Ruvo::Match::BaseMatchTypeProcessor*>(Ruvo::Match::MatchService::Processor());
    ASSERT_NE(processor, nullptr);
    auto* crates = dynamic_cast<Ruvo::Match::ArenaCratesManager*>(processor->ArenaCratesManager());
    ASSERT_TRUE(crates && crates->AuthorityLogic()) << "training has crates";
    auto* camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr);
    rt.StepFrames(30, 1.0 / 30.0);  // the camera settles on the local player
    Ruvo::Match::AuthorityArenaCrate* target = nullptr;
    // The crate must be both in the camera's view and known to the client half. Without an early
    // exit, the last one that qualifies is taken.
    for (auto* crate : crates->AuthorityLogic()->Crates())
        if (crate && camera->IsPositionInScreenView(crate->Position()) && crates->ClientLogic()->GetCrateById(crate->Id()))
            target = crate;
    ASSERT_NE(target, nullptr) << "a crate in view of the local player";
    // Copied now, because the crate may no longer exist when the effect's place is compared with
    // it.
    const glm::vec3 where = target->Position();
    auto* effects = dynamic_cast<Ruvo::Effects::MatchEffectsManager*>(m->MatchEffectsManager());
    ASSERT_TRUE(effects && effects->_cameraShaker.Get());
    // The shaker has to be at rest beforehand, or the shake seen later could not be put down to
    // this crate.
    EXPECT_FALSE(effects->_cameraShaker->IsShaking());
    // The handle lets the loop notice that the crate has been removed, which the raw pointer could
    // not show.
    Engine::Handle<Ruvo::Match::AuthorityArenaCrate> alive(target);
    for (int hit = 1; hit <= 10 && alive.Get() && alive->IsAlive(); ++hit) {
        Ruvo::Match::DamageData damage;
        damage.AttackGroupId = 9000 + hit;
        damage.Damage = 100000;
        damage.IsSuperShot = true;
        damage.DamageDealer = local;
        alive->TakeDamage(damage);
    }
    ASSERT_FALSE(alive.Get() && alive->IsAlive()) << "the crate is destroyed";
    Engine::GameObject* shown = nullptr;
    bool shook = false;
    // Runs for at most five frames and ends early only when both the shake and the effect have
    // been seen, since they need not appear in the same frame.
    for (int f = 0; f < 5 && !(shown && shook); ++f) {
        rt.Step(1.0 / 30.0);
        shook = shook || effects->_cameraShaker->IsShaking();
        if (!shown) shown = Engine::World::Find("DestroyCrate");
    }
    EXPECT_TRUE(shook) << "the local player's crate shakes the camera";
    ASSERT_NE(shown, nullptr) << "the kind's destroyed effect is shown";
    // Only x and z are compared, so the effect may sit at another height than the crate.
    EXPECT_FLOAT_EQ(shown->GetTransform().Position().x, where.x);
    EXPECT_FLOAT_EQ(shown->GetTransform().Position().z, where.z);
    EXPECT_NE(shown->GetComponentInParent<Arena>(), nullptr) << "under the arena";
}
