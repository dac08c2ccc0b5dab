/*
 * Several renderers are made to share one set of material copies, taken from the first renderer
 * given to the combiner. The tests check the copies, the render queues they are given, and what
 * happens to renderers added later. Queue numbers are counted per base queue across combiners, so
 * the expected values depend on how many combiners a test has already made in its runtime.
 */
#include "foundation/game/scene/RenderersMaterialsCombiner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Ruvo::Helpers::RenderersMaterialsCombiner;

namespace {

class RenderersMaterialsCombinerTest : public ::testing::Test {
protected:
    MeshRenderer* Renderer(const char* name) { return GameObject::Create(name)->AddComponent<MeshRenderer>(); }
    Testing::TestRuntime rt;
};

TEST_F(RenderersMaterialsCombinerTest, TheFirstRenderersMaterialsAreCopiedAndSharedByAll) {
    auto body = Material::Create("Body", "Standard");
    auto glass = Material::Create("Glass", "Transparent");
    glass->SetRenderQueue(Material::Transparent);
    glass->SetFloat("_Alpha", 0.25f);
    MeshRenderer* a = Renderer("a");
    MeshRenderer* b = Renderer("b");
    a->SetSharedMaterials({body, glass});
    // This material is dropped: b ends up with the two copies made from a, although it started
    // with a single slot.
    b->SetSharedMaterial(Material::Create("Other", "Standard"));

    RenderersMaterialsCombiner combiner({a, b});
    ASSERT_EQ(combiner.SharedMaterials.size(), 2u);
    EXPECT_EQ(combiner.SharedMaterials[0]->Name(), "Body (Shared)");
    EXPECT_EQ(combiner.SharedMaterials[1]->Name(), "Glass (Shared)");
    EXPECT_NE(combiner.SharedMaterials[1].get(), glass.get());
    EXPECT_EQ(combiner.SharedMaterials[1]->GetFloat("_Alpha"), 0.25f);
    EXPECT_EQ(a->SharedMaterials(), combiner.SharedMaterials);
    EXPECT_EQ(b->SharedMaterials(), combiner.SharedMaterials);
    EXPECT_EQ(glass->Name(), "Glass");  // the originals are left alone
    EXPECT_EQ(combiner.Renderers, (std::vector<Engine::Renderer*>{a, b}));
}

// Each combiner moves its copies one queue further, counted apart for each base queue. Three
// passes give the glass copies 3000, 3001 and 3002, while the body copies count up from Geometry
// on their own.
TEST_F(RenderersMaterialsCombinerTest, SuccessiveCombinersOfOneKindDrawInSuccessiveQueues) {
    auto glass = Material::Create("Glass", "Transparent");
    glass->SetRenderQueue(Material::Transparent);
    auto body = Material::Create("Body", "Standard");
    std::vector<int> glassQueues;
    for (int i = 0; i < 3; ++i) {
        MeshRenderer* r = Renderer("r");
        r->SetSharedMaterials({glass, body});
        RenderersMaterialsCombiner combiner({r});
        glassQueues.push_back(combiner.SharedMaterials[0]->RenderQueue());
        EXPECT_EQ(combiner.SharedMaterials[1]->RenderQueue(), Material::Geometry + i);
    }
    EXPECT_EQ(glassQueues, (std::vector<int>{3000, 3001, 3002}));
}

TEST_F(RenderersMaterialsCombinerTest, ARendererGetsTheSharedMaterialsOnce) {
    MeshRenderer* a = Renderer("a");
    a->SetSharedMaterial(Material::Create("Body", "Standard"));
    RenderersMaterialsCombiner combiner({a});
    MeshRenderer* later = Renderer("later");
    auto own = Material::Create("Own", "Standard");
    // A fresh material on a makes a second assignment visible, since it would be overwritten by
    // the shared copies.
    a->SetSharedMaterial(own);  // changed after the combiner scanned it
    combiner.CombineRenderersMaterials({a, later, nullptr});
    EXPECT_EQ(a->SharedMaterial(), own);
    EXPECT_EQ(later->SharedMaterials(), combiner.SharedMaterials);
    // The count equals the length of the list passed in, null included; a is not entered a second
    // time, which would give four.
    EXPECT_EQ(combiner.Renderers.size(), 3u);

    RenderersMaterialsCombiner empty({});
    EXPECT_TRUE(empty.SharedMaterials.empty());
}

// The queue numbers are process-wide, but each runtime starts them again.
TEST(RenderersMaterialsCombinerReset, QueuesStartAgainWithTheRuntime) {
    for (int run = 0; run < 2; ++run) {
        // The runtime lives inside the loop body, so the second pass gets a new one. With the
        // count carried over, that pass would start at 2452 instead of 2450.
        Testing::TestRuntime rt;
        EXPECT_EQ(RenderersMaterialsCombiner::GetCachedRenderQueue(2450), 2450);
        EXPECT_EQ(RenderersMaterialsCombiner::GetCachedRenderQueue(2450), 2451);
    }
}

}  // namespace
