/*
 * Checks how shader values are stored by name at three levels: a plain property set, a renderer's
 * property block and the static globals, along with the ambient light setting. Later writes
 * replace earlier ones, and a block is copied on its way into a renderer.
 */
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperties.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

class ShaderTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;  // its reset clears the globals
};

}  // namespace

TEST_F(ShaderTest, ValuesPropertyBlocksAndGlobals) {
    ShaderProperties p;
    EXPECT_TRUE(p.Empty());
    // Names that were never set read as neutral values: 0 for a float, but 1 for a texture scale,
    // so an unset texture is not shrunk to nothing.
    EXPECT_FLOAT_EQ(p.GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(p.GetTextureScale("_MainTex"), glm::vec2(1.0f));
    p.SetFloatArray("_Distances", {1.0f, 2.0f, 3.0f});
    p.SetInt("_ArrayCount", 3);
    p.SetTextureOffset("_MainTex", glm::vec2(-2.0f, 0.5f));
    p.SetFloat("_Range", 0.5f);
    p.SetFloat("_Range", 0.75f);
    EXPECT_EQ(p.GetFloatArray("_Distances"), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(p.GetFloatArray("_Other").empty());
    EXPECT_EQ(p.GetInt("_ArrayCount"), 3);
    EXPECT_EQ(p.GetTextureOffset("_MainTex"), glm::vec2(-2.0f, 0.5f));
    EXPECT_FLOAT_EQ(p.GetFloat("_Range"), 0.75f);
    EXPECT_TRUE(p.HasProperty("_Distances"));
    EXPECT_FALSE(p.HasProperty("_Nope"));
    EXPECT_FALSE(p.HasColor("_Range")) << "each kind has its own names";

    auto* r = GameObject::Create("storm")->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    block.SetFloat("_Radius", 12.0f);
    r->SetPropertyBlock(block);
    // Changing the local block after handing it over must not reach the renderer, which still
    // reports 12.
    block.SetFloat("_Radius", 99.0f);
    MaterialPropertyBlock back;
    r->GetPropertyBlock(back);
    EXPECT_FLOAT_EQ(back.GetFloat("_Radius"), 12.0f) << "the renderer keeps its own copy";

    Shader::SetGlobalFloat("_StormRadius", 500.0f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_StormRadius"), 500.0f);
    EXPECT_TRUE(Shader::HasGlobal("_StormRadius"));
    Shader::ClearGlobals();
    EXPECT_FALSE(Shader::HasGlobal("_StormRadius"));

    // This expects the starting value, so it has to be read before the setter below.
    EXPECT_EQ(RenderSettings::AmbientLight(), glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    RenderSettings::SetAmbientLight(glm::vec4(1.0f));
    EXPECT_EQ(RenderSettings::AmbientLight(), glm::vec4(1.0f));
}
