// The crates' models in a local training match with the match's effects installed as main()
// installs them: every crate shown has its kind's model with the model's handler, material
// animation and particle handler; a hit flashes the model's materials and the flash clears; a
// destroyed crate's model goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererUtils.h"
#include "foundation/game/ui/ParticleSystemHandler.h"
#include "match/arena/Arena.h"
#include "match/arena/EnvironmentAssetHandler.h"
#include "match/arena/crates/ArenaCrateRules.h"
#include "match/arena/crates/ArenaCratesManager.h"
#include "match/arena/crates/AuthorityArenaCrate.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/effects/MatchEffectsInstall.h"
#include "match/client/effects/MaterialAnimationController.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/players/Player.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::MatchManager;

// The test drives one half of the crate logic and watches the other: damage goes into the
// authority's crates, and the results are read from the client's entries, their models and the
// materials on them. It first inspects every crate shown, then hits one lightly enough to leave it
// standing, and last destroys that same crate. The steps build on each other, since the flash must
// have cleared and the crate must still be alive before the final blows.
class LocalMatchCrateModelsTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override {
        Ruvo::Match::InstallMatchControls();
        Ruvo::Match::InstallMatchClientUI();
        Ruvo::Effects::InstallMatchEffects();
    }
    // Serves as the measure of the flash: 0 means that no tint is showing, and anything above it
    // that the model is lit.
    static float TintAlpha(Engine::Renderer& renderer) {
        return renderer.SharedMaterial()->GetColor(Ruvo::Effects::MaterialAnimationController::TINT_COLOR_PROPERTY_NAME).a;
    }
};

TEST_F(LocalMatchCrateModelsTest, ACrateShowsItsModelFlashesWhenHitAndTakesItsModelAlong) {
    ShortMatch("training", 30);
    // The participant count is read from the match type's own data, so the test follows the
    // content if that number changes.
    MatchManager* m = RunUntilFightStart("training", Ruvo::Data::GameData::Instance()->GetMatchTypeByID("training")->MaxParticipants());
    ASSERT_NE(m, nullptr);
    auto* processor = dynamic_cast<Ruvo::Match::BaseMatchTypeProcessor*>(Ruvo::Match::MatchService::Processor());
    ASSERT_NE(processor, nullptr);
    auto* crates = dynamic_cast<Ruvo::Match::ArenaCratesManager*>(processor->ArenaCratesManager());
    ASSERT_TRUE(crates && crates->AuthorityLogic() && crates->ClientLogic()) << "training has crates";
    ASSERT_FALSE(crates->ClientLogic()->Crates().empty());

    for (const Ruvo::Match::ClientArenaCrate& shown : crates->ClientLogic()->Crates()) {
        Engine::GameObject* model = shown.Model.Get();
        ASSERT_NE(model, nullptr) << "crate " << shown.Id << " has no model";
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: the name must begin with "Crate_" and the type's name, and whatever follows
        // is ignored.
        EXPECT_EQ(model->Name().rfind(std::string("Crate_") + Ruvo::Match::Data::ArenaCrateRules::TypeName(shown.Type), 0), 0u)
            << model->Name();
        EXPECT_NE(model->GetComponentInParent<Arena>(), nullptr) << "under the arena";
        auto* handler = model->GetComponent<EnvironmentAssetHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(shown.AssetHandler.Get(), handler);
        auto* materials = dynamic_cast<Ruvo::Effects::MaterialAnimationController*>(handler->MaterialAnimation());
        ASSERT_NE(materials, nullptr) << "the model's material animation";
        EXPECT_FALSE(materials->Materials().empty()) << "the game's flash shaders collect the model's materials";
        ASSERT_NE(handler->_particleSystemHandler.Get(), nullptr) << "the model's particle handler";
    }

    // A hit that leaves a regular crate standing flashes its model; the flash then clears.
    Ruvo::Match::AuthorityArenaCrate* target = nullptr;
    // There is no early exit, so the last crate that is not armoured becomes the target.
    for (auto* crate : crates->AuthorityLogic()->Crates())
        if (crate && !Ruvo::Match::Data::ArenaCrateRules::IsArmoredCrate(crate->CrateData()->Type())) target = crate;
    ASSERT_NE(target, nullptr);
    const Ruvo::Match::ClientArenaCrate* shown = crates->ClientLogic()->GetCrateById(target->Id());
    ASSERT_TRUE(shown && shown->Model.Get());
    // The handle is copied out of the client's entry so that the model can still be asked for at
    // the end, when the entry itself may no longer be there to read.
    Engine::Handle<Engine::GameObject> model = shown->Model;
    auto renderers = Engine::RendererUtils::GetRenderers(*model.Get());
    ASSERT_FALSE(renderers.empty());
    Engine::Renderer& box = *renderers.front();
    EXPECT_FLOAT_EQ(TintAlpha(box), 0.0f);

    Ruvo::Match::Player* local = nullptr;
    for (auto* p : m->PlayerEntitiesManager()->Players())
        if (p == m->LocalPlayer()) local = dynamic_cast<Ruvo::Match::Player*>(p);
    ASSERT_NE(local, nullptr);
    Ruvo::Match::DamageData hit;
    hit.AttackGroupId = 7001;
    hit.Damage = 100;
    hit.DamageDealer = local;
    target->TakeDamage(hit);
    ASSERT_TRUE(target->IsAlive());
    // No frame is stepped between the hit and this comparison, so the client's entry must already
    // have been updated within the damage call.
    EXPECT_EQ(shown->Hp, target->HP()) << "the client half follows the HP";
    float brightest = 0.0f;
    // The strongest tint over six frames (0.2 s) is kept, so the check does not depend on which of
    // those frames shows the flash.
    for (int f = 0; f < 6; ++f) {
        rt.Step(1.0 / 30.0);
        brightest = std::max(brightest, TintAlpha(box));
    }
    EXPECT_GT(brightest, 0.0f) << "the hit flashes the model";
    // Another 1.5 s pass before the tint has to be back at zero.
    rt.StepFrames(45, 1.0 / 30.0);
    EXPECT_FLOAT_EQ(TintAlpha(box), 0.0f) << "and the flash clears";

    // Destroyed: the model goes with the crate.
    Engine::Handle<Ruvo::Match::AuthorityArenaCrate> alive(target);
    // The handle is tested before it is followed, because a blow may remove the crate. Each blow
    // carries its own group id, 8001 to 8010, none of them shared with the first hit's 7001, and
    // the loop stops as soon as the crate is dead or gone.
    for (int blow = 1; blow <= 10 && alive.Get() && alive->IsAlive(); ++blow) {
        Ruvo::Match::DamageData kill;
        kill.AttackGroupId = 8000 + blow;
        kill.Damage = 100000;
        kill.IsSuperShot = true;
        kill.DamageDealer = local;
        alive->TakeDamage(kill);
    }
    // Either outcome counts as destroyed: the handle is empty, or the crate object remains but is
    // no longer alive.
    ASSERT_FALSE(alive.Get() && alive->IsAlive());
    rt.StepFrames(2, 1.0 / 30.0);
    EXPECT_EQ(model.Get(), nullptr) << "the destroyed crate's model is gone";
}

}  // namespace
