/*
 * Checks templates that are described as JSON and registered by name, along with the MeshRenderer
 * settings they may contain. Registration stores a description under a name, SceneManager then
 * builds a new object from it on request, and the component registry turns its component entries
 * into real components. The component types must therefore be registered before a template is
 * instantiated.
 */
#include "engine/content/DescribedTemplates.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentTypes.h"
#include "engine/content/RenderComponentTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Content;
using nlohmann::json;

namespace {

class DescribedTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterRenderComponentTypes(); }
    // Both registries are static and shared by the process, so types and templates left here would
    // show up in later tests.
    void TearDown() override {
        ComponentTypes::Clear();
        SceneManager::ClearRegistrations();
    }
    Testing::TestRuntime rt;
};

TEST_F(DescribedTemplatesTest, ATemplateDescribedAsDataBuildsIntoTheInstantiatedRoot) {
    // The description is for the root that Instantiate creates: its tag and children land on that
    // object, not on an extra one below it.
    RegisterDescribedTemplate(
        "Models/pawn",
        {{"name", "ignored"},
         {"tag", "Model"},
         {"children",
          json::array({{{"name", "Body"},
                        {"position", {0, 0.5, 0}},
                        {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "Cylinder"}, {"color", {1, 0, 0, 1}}}})}},
                       {{"name", "Head"}, {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "Sphere"}}})}}})}});
    ASSERT_TRUE(SceneManager::HasTemplate("Models/pawn"));
    auto* parent = GameObject::Create("Player");
    GameObject* model = SceneManager::Instantiate("Models/pawn", parent);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Parent(), parent);
    EXPECT_EQ(model->Tag(), "Model");
    ASSERT_EQ(model->Children().size(), 2u);
    GameObject* body = model->Children().at(0);
    EXPECT_EQ(body->Name(), "Body");
    EXPECT_EQ(body->GetTransform().LocalPosition(), glm::vec3(0, 0.5f, 0));
    // One MeshRenderer entry yields two components: a MeshFilter holding the mesh and the renderer
    // holding the material.
    EXPECT_EQ(body->GetComponent<MeshFilter>()->SharedMesh(), Mesh::Primitive(PrimitiveType::Cylinder));
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->SharedMaterials().at(0)->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    GameObject* head = model->Children().at(1);
    // The head gives no color, so it gets opaque white.
    EXPECT_EQ(head->GetComponent<MeshRenderer>()->SharedMaterials().at(0)->GetColor("_Color"), glm::vec4(1));
    // Each instance is built afresh.
    GameObject* second = SceneManager::Instantiate("Models/pawn");
    EXPECT_NE(second, model);
    EXPECT_EQ(second->Children().size(), 2u);
}

TEST_F(DescribedTemplatesTest, BrokenDescriptionsAndSettingsAreRefused) {
    EXPECT_THROW(RegisterDescribedTemplate("", json::object()), std::runtime_error);
    EXPECT_THROW(RegisterDescribedTemplate("Models/list", json::array()), std::runtime_error);
    // A refused description must not leave its name registered.
    EXPECT_FALSE(SceneManager::HasTemplate("Models/list"));
    // An unknown mesh name, a mesh that is not a string, a color with three numbers in place of
    // four, and a color with a word among its numbers.
    for (const json& settings : {json{{"mesh", "Teapot"}}, json{{"mesh", 3}}, json{{"color", {1, 0, 0}}},
                                 json{{"color", {1, 0, "red", 1}}}}) {
        SCOPED_TRACE(settings.dump());
        auto* object = GameObject::Create("Renderer");
        EXPECT_THROW(ComponentTypes::Build("MeshRenderer", *object, settings), std::runtime_error);
        // Settings have to be checked before the first component is added; otherwise a bad color
        // would leave a MeshFilter behind.
        EXPECT_EQ(object->GetComponent<MeshRenderer>(), nullptr) << "a refused description adds nothing";
        EXPECT_EQ(object->GetComponent<MeshFilter>(), nullptr);
    }
}

}  // namespace
