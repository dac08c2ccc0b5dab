// The crates' models of the match's client content: every crate kind's model template builds,
// its root's handler drives the root's material animation and the glowing part's particle
// handler, and the game's flash shaders collect the model's materials.
#include "match/client/effects/CrateModels.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/DescribedTemplates.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/RendererUtils.h"
#include "foundation/game/ui/ParticleSystemHandler.h"
#include "match/arena/EnvironmentAssetHandler.h"
#include "match/arena/crates/ArenaCrateRules.h"
#include "match/client/effects/MaterialAnimationController.h"
#include "match/core/data/GameData.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::Data::ArenaCrateType;

class CrateModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The models and crate data come from the repository's own content folder, so the test
        // covers the descriptions the game uses and not copies made for it.
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
    }
    // The root is shared by the whole process; without the reset, later tests would go on reading
    // this content.
    void TearDown() override { Engine::Resources::SetRoot(""); }
    Engine::Testing::TestRuntime rt;
};

TEST_F(CrateModelsTest, EveryKindsModelCarriesItsHandlerWithBothParts) {
    EXPECT_EQ(Ruvo::Effects::InstallCrateModels(), 9);
    // Relies on the kinds being numbered without gaps from 0, with MegaArmored last. A kind added
    // behind it would not be visited until this bound moves.
    for (int k = 0; k <= static_cast<int>(ArenaCrateType::MegaArmored); ++k) {
        const auto kind = static_cast<ArenaCrateType>(k);
        SCOPED_TRACE(Ruvo::Match::Data::ArenaCrateRules::TypeName(kind));
        const auto* data = Ruvo::Data::GameData::Instance()->GetArenaCrateData(kind);
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(Engine::SceneManager::HasTemplate(data->ModelTemplate())) << data->ModelTemplate();
        Engine::GameObject* model = Engine::SceneManager::Instantiate(data->ModelTemplate());
        ASSERT_NE(model, nullptr);
        auto* handler = model->GetComponent<EnvironmentAssetHandler>();
        ASSERT_NE(handler, nullptr);
        // The handler gives out its material animation through a more general type, so the cast
        // proves which class drives it, and the check after it that it sits on the model's root.
        auto* materials = dynamic_cast<Ruvo::Effects::MaterialAnimationController*>(handler->MaterialAnimation());
        ASSERT_NE(materials, nullptr);
        EXPECT_EQ(&materials->GetGameObject(), model);
        auto* particles = handler->_particleSystemHandler.Get();
        ASSERT_NE(particles, nullptr);
        ASSERT_EQ(particles->particleSystemToScale.size(), 1u);
        Engine::GameObject* glow = particles->particleSystemToScale[0].Get();
        ASSERT_NE(glow, nullptr);
        EXPECT_NE(glow, model) << "a part of the model, not the whole";

        handler->Initialize(0.3f);
        size_t collected = 0;
        // Materials are grouped by shader. The sum over the groups must match the number of
        // renderers, so a renderer whose shader is not collected makes it fall short.
        for (const auto& [shader, group] : materials->Materials()) collected += group.size();
        EXPECT_EQ(collected, Engine::RendererUtils::GetRenderers(*model).size()) << "every renderer's material";
        // No frame is stepped before the checks, so this call has to hide both parts at once: the
        // surface through its alpha, the glow through a scale of zero.
        handler->SetVisibility(false, false);
        EXPECT_FLOAT_EQ(materials->SurfaceAlpha(), 0.0f);
        EXPECT_EQ(glow->GetTransform().LocalScale(), glm::vec3(0.0f));
        Engine::Destroy(model);
    }
}

TEST_F(CrateModelsTest, TheFlashDurationMustBeAboveZero) {
    // Makes the component's type name known to described templates; this test builds its own small
    // templates and does not install the crates' models.
    Ruvo::Effects::RegisterCrateModelComponents();
    Engine::Content::RegisterDescribedTemplate(
        "Crate_Slow", {{"components", {{{"type", "MaterialAnimationController"}, {"hit_flash_duration", 0.8}}}}});
    Engine::GameObject* slow = Engine::SceneManager::Instantiate("Crate_Slow");
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(slow->GetComponent<Ruvo::Effects::MaterialAnimationController>()->HitFlashDuration(), 0.8f);
    // One value is a number out of range, the other no number at all. Registering either is
    // accepted; the refusal comes when the template is instantiated.
    for (const nlohmann::json& bad : {nlohmann::json(0), nlohmann::json("long")}) {
        Engine::Content::RegisterDescribedTemplate(
            "Crate_Bad", {{"components", {{{"type", "MaterialAnimationController"}, {"hit_flash_duration", bad}}}}});
        EXPECT_ANY_THROW(Engine::SceneManager::Instantiate("Crate_Bad")) << bad.dump();
    }
}

}  // namespace
