// An arena model's environment asset handler: what it hands its material animation and its
// particle handler, and that a template without them is left alone.
#include "match/arena/EnvironmentAssetHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "match/core/data/GameData.h"
#include "tests/support/TestRuntime.h"

namespace {

// The material animation as the handler sees it.
class RecordingMaterials : public Engine::Component, public Ruvo::Match::IMaterialAnimationController {
public:
    void Initialize(const std::vector<Engine::Renderer*>& renderers, float transparencyDuration,
                    const std::vector<std::string>& flashGradientColors, float flashDuration) override {
        // The parameter has the same name as the member, so the member needs this-> to be
        // assigned.
        this->renderers = renderers;
        fade = transparencyDuration;
        colors = flashGradientColors;
        flash = flashDuration;
    }
    void SetVisibility(bool isVisible, bool useAnimation) override { visibility.push_back({isVisible, useAnimation}); }
    void DoFlashEffect() override { ++flashes; }

    std::vector<Engine::Renderer*> renderers;
    // Starting at -1 keeps a call that was never made apart from one that passed 0.
    float fade = -1.0f, flash = -1.0f;
    std::vector<std::string> colors;
    std::vector<std::pair<bool, bool>> visibility;
    int flashes = 0;
};

class EnvironmentAssetHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flash colours and duration come from the game data, not from the handler's caller,
        // so the data object has to exist before a test calls Initialize.
        auto& effects = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>()->InGameMaterialAnimationData();
        effects._hitFlashGradient = {"#FF0000", "#FF000000"};
        effects._hitFlashDuration = 0.4f;
        model = Engine::GameObject::Create("Crate_Model");
        box = Engine::GameObject::Create("Box", model)->AddComponent<Engine::MeshRenderer>();
        auto* broken = Engine::GameObject::Create("Broken", model);
        broken->AddComponent<Engine::MeshRenderer>();
        // This renderer sits on an inactive child, so it must be missing from the list handed to
        // the materials.
        broken->SetActive(false);
        handler = model->AddComponent<EnvironmentAssetHandler>();
    }

    Engine::Testing::TestRuntime rt;
    Engine::GameObject* model = nullptr;
    Engine::MeshRenderer* box = nullptr;
    EnvironmentAssetHandler* handler = nullptr;
};

TEST_F(EnvironmentAssetHandlerTest, TheModelsPartsTakeItsRenderersTheGamesFlashAndTheFadeTime) {
    auto* materials = model->AddComponent<RecordingMaterials>();
    auto* particles = model->AddComponent<Ruvo::Utils::ParticleSystemHandler>();
    auto* sparks = Engine::GameObject::Create("Sparks", model);
    particles->particleSystemToScale = {Engine::Handle<Engine::GameObject>(sparks)};
    // The handle is typed as a plain component; the handler has to find the animation interface on
    // it by itself.
    handler->_materialAnimationController = Engine::Handle<Engine::Component>(materials);
    handler->_particleSystemHandler = Engine::Handle<Ruvo::Utils::ParticleSystemHandler>(particles);
    rt.Step();

    // The one argument serves as the fade time of the materials and as the scale duration of the
    // particles.
    handler->Initialize(0.7f);
    EXPECT_EQ(materials->renderers, std::vector<Engine::Renderer*>{box}) << "only the active model's renderers";
    EXPECT_FLOAT_EQ(materials->fade, 0.7f);
    EXPECT_EQ(materials->colors, (std::vector<std::string>{"#FF0000", "#FF000000"}));
    EXPECT_FLOAT_EQ(materials->flash, 0.4f);
    EXPECT_FLOAT_EQ(particles->scaleDuration, 0.7f);

    handler->SetVisibility(false, false);
    EXPECT_EQ(materials->visibility, (std::vector<std::pair<bool, bool>>{{false, false}}));
    // No frame is stepped after the call, so hiding without animation has to take effect inside
    // it.
    EXPECT_EQ(sparks->GetTransform().LocalScale(), glm::vec3(0.0f)) << "the particles hide at once";
    handler->SetVisibility(true, true);
    EXPECT_EQ(materials->visibility.back(), std::make_pair(true, true));
    // 30 frames of 1/30 s make one second, which is past the 0.7 s that growing back takes.
    rt.StepFrames(30, 1.0 / 30.0);
    EXPECT_EQ(sparks->GetTransform().LocalScale(), glm::vec3(1.0f)) << "and grow back over the fade time";

    handler->HitEffect();
    EXPECT_EQ(materials->flashes, 1);
}

// Parts left out of the template, or a component that is no material animation, are skipped.
TEST_F(EnvironmentAssetHandlerTest, WithoutItsPartsItDoesNothing) {
    // A mesh renderer is a valid component but offers no material animation, so the handler must
    // treat it as absent. The particle handler is left unset.
    handler->_materialAnimationController = Engine::Handle<Engine::Component>(box);
    rt.Step();
    handler->Initialize(0.5f);
    handler->SetVisibility(false, true);
    handler->HitEffect();
    EXPECT_EQ(handler->MaterialAnimation(), nullptr);
    // SetVisibility(false) found nothing to pass the wish to, and must not fall back on switching
    // off the renderer itself.
    EXPECT_TRUE(box->Enabled());
}

}  // namespace
