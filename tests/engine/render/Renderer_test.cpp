/*
 * Checks which material a renderer draws with, when it is visible and how the renderer helpers
 * gather and change renderers. Materials start out shared; asking a renderer for its own material
 * swaps in a private copy that later calls return, and setting shared materials drops such copies
 * again. The copying helper works across renderers instead: for the shaders it is given, it makes
 * one copy per shared material and hands it to the renderers that use it. The fixture supplies two
 * materials with different shaders for these tests.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/RendererUtils.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

class RendererTest : public ::testing::Test {
protected:
    // Built before the materials, since members are initialised in declaration order.
    Testing::TestRuntime rt;
    std::shared_ptr<Material> albedo = Material::Create("Skin", "Albedo");
    std::shared_ptr<Material> outline = Material::Create("Edge", "Outline");
    void SetUp() override {
        albedo->SetFloat("_Opacity", 1.0f);
        albedo->SetColor("_TintColor", glm::vec4(0, 0, 0, 1));
        outline->SetColor("_Color", glm::vec4(1, 0, 0, 1));
    }
};

}  // namespace

TEST_F(RendererTest, OwnMaterialCopiesAreMadeOnceAndTouchNoOtherRenderer) {
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<SkinnedMeshRenderer>();
    a->SetSharedMaterials({albedo, nullptr, outline});
    b->SetSharedMaterial(albedo);

    Material* own = a->GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, albedo.get());
    EXPECT_NE(own->InstanceId(), albedo->InstanceId());
    EXPECT_EQ(own->Name(), "Skin (Instance)");
    EXPECT_EQ(own->ShaderName(), "Albedo");
    EXPECT_FLOAT_EQ(own->GetFloat("_Opacity"), 1.0f) << "values are copied";
    own->SetFloat("_Opacity", 0.25f);
    EXPECT_FLOAT_EQ(albedo->GetFloat("_Opacity"), 1.0f) << "the shared material is untouched";
    EXPECT_EQ(b->SharedMaterial(), albedo);
    EXPECT_EQ(a->GetMaterial(), own) << "the second call returns the same copy";

    // This call copies the remaining slots and keeps the copy that slot 0 already has.
    const auto& all = a->GetMaterials();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].get(), own);
    EXPECT_EQ(all[1], nullptr) << "an empty slot stays empty";
    EXPECT_NE(all[2], outline);
    EXPECT_TRUE(a->OwnsMaterial(2));
    EXPECT_EQ(all[2]->GetColor("_Color"), glm::vec4(1, 0, 0, 1));

    a->SetSharedMaterials({outline});
    EXPECT_FALSE(a->OwnsMaterial(0)) << "new shared materials drop the copies";
    a->SetMaterials({albedo});
    EXPECT_EQ(a->GetMaterial(), albedo.get()) << "materials handed in as own are not copied again";
    // Asking for a copy where there is no shared material gives null instead of a new material.
    EXPECT_EQ(GameObject::Create("c")->AddComponent<MeshRenderer>()->GetMaterial(), nullptr);
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
    auto* parent = GameObject::Create("p");
    auto* go = GameObject::Create("m", parent);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetLocalBounds(Bounds(glm::vec3(0, 1, 0), glm::vec3(2, 2, 4)));
    parent->GetTransform().SetLocalPosition(glm::vec3(10, 0, 0));
    go->GetTransform().SetLocalScale(glm::vec3(2.0f));
    go->GetTransform().SetLocalEulerAngles(glm::vec3(0, 90, 0));
    // The centre (0, 1, 0) doubles to (0, 2, 0), is unmoved by a turn about y, and the parent adds
    // 10 in x. The size (2, 2, 4) doubles to (4, 4, 8), and the turn swaps x and z, giving 8 by 4
    // by 4, so x runs from 6 to 14.
    const Bounds w = r->WorldBounds();
    EXPECT_NEAR(w.center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(w.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(w.Size().x, 8.0f, 1e-4f) << "the long side now lies along x";
    EXPECT_NEAR(w.Size().z, 4.0f, 1e-4f);
    EXPECT_TRUE(w.Contains(glm::vec3(13.9f, 2.0f, 0.0f)));
    EXPECT_FALSE(w.Contains(glm::vec3(14.1f, 2.0f, 0.0f)));
}

TEST_F(RendererTest, VisibleOnlyWhenACameraWouldDrawIt) {
    auto* go = GameObject::Create("m");
    auto* r = go->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->IsVisible()) << "no material";
    r->SetSharedMaterial(albedo);
    EXPECT_TRUE(r->IsVisible());
    // From here each condition is restored before the next is broken, so a false result has one
    // cause.
    r->SetInCameraView(false);
    EXPECT_FALSE(r->IsVisible());
    r->SetInCameraView(true);
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsVisible());
    r->SetEnabled(true);
    go->SetActive(false);
    EXPECT_FALSE(r->IsVisible());
}

TEST_F(RendererTest, SpriteColour) {
    auto* s = GameObject::Create("icon")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(s->Color(), glm::vec4(1.0f));
    s->SetColor(glm::vec4(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(s->Color().a, 0.5f);
}

namespace {

TEST(RendererUtils, CollectsTheTreesRenderersInactiveOnesIncludedAndWritesAFloat) {
    Engine::Testing::TestRuntime rt;
    auto* root = Engine::GameObject::Create("Root");
    auto* a = root->AddComponent<Engine::MeshRenderer>();
    auto* child = Engine::GameObject::Create("Child", root);
    auto* b = child->AddComponent<Engine::SpriteRenderer>();
    child->SetActive(false);
    const auto renderers = Engine::RendererUtils::GetRenderers(*root);
    // The parent's renderer comes before the child's, and the comparison depends on that order.
    ASSERT_EQ(renderers, (std::vector<Engine::Renderer*>{a, b}));
    // The null entry must be skipped: the value still has to reach the renderer after it.
    Engine::RendererUtils::SetFloat({a, nullptr, b}, "_Alpha", 0.25f);
    for (auto* r : {static_cast<Engine::Renderer*>(a), static_cast<Engine::Renderer*>(b)}) {
        Engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        EXPECT_FLOAT_EQ(block.GetFloat("_Alpha"), 0.25f);
    }
}

}  // namespace

TEST_F(RendererTest, ModelRenderersAreTheActiveSkinnedOnesThenTheMeshOnes) {
    GameObject* root = GameObject::Create("model");
    auto* mesh = root->AddComponent<MeshRenderer>();
    GameObject* arm = GameObject::Create("arm", root);
    auto* skinned = arm->AddComponent<SkinnedMeshRenderer>();
    GameObject* hidden = GameObject::Create("hidden", root);
    hidden->AddComponent<SkinnedMeshRenderer>();
    hidden->SetActive(false);
    GameObject::Create("badge", root)->AddComponent<SpriteRenderer>();

    // The root's mesh renderer comes second although it sits higher in the tree, because skinned
    // renderers are listed first. The inactive object's renderer and the sprite are left out.
    const std::vector<Renderer*> renderers = RendererUtils::GetActiveModelRenderers(*root);
    EXPECT_EQ(renderers, (std::vector<Renderer*>{skinned, mesh}));
}

TEST_F(RendererTest, FlashShaderMaterialsGetOnePrivateCopyPerSharedMaterial) {
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    auto other = Material::Create("Glass", "Standard");
    a->SetSharedMaterials({albedo, other, nullptr});
    b->SetSharedMaterials({albedo, outline});

    ScopedLogCapture log;
    // The result maps a shader name to copies keyed by the shared material's instance id. Both
    // renderers use albedo, so its shader has one entry, and the copies replace the originals in
    // the renderers' shared slots.
    const auto copies = RendererUtils::CopyMaterialsByShader({a, b}, {"Albedo", "Outline"});

    EXPECT_TRUE(log.Contains(LogLevel::Error, "Material is missing in index 2"));
    ASSERT_EQ(copies.at("Albedo").size(), 1u);
    const std::shared_ptr<Material> albedoCopy = copies.at("Albedo").at(albedo->InstanceId());
    EXPECT_NE(albedoCopy, albedo);
    EXPECT_EQ(a->SharedMaterials()[0], albedoCopy);
    EXPECT_EQ(b->SharedMaterials()[0], albedoCopy) << "renderers sharing a material share its copy";
    EXPECT_EQ(a->SharedMaterials()[1], other) << "a shader outside the set keeps the renderer's material";
    EXPECT_EQ(a->SharedMaterials()[2], nullptr);
    EXPECT_NE(b->SharedMaterials()[1], outline);
    EXPECT_EQ(copies.count("Standard"), 0u);
}
