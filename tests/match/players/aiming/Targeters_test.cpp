/*
 * Checks the aim indicators (band, cone, bouncing band and grenade arc) against box colliders, and
 * the model that shows one of them. A test builds a targeter with its layer masks, passes in
 * parameters, then calls OnUpdateCalculatePoints, which measures the way ahead and stores the
 * result. That result is read back from ranges, segments, material values or the scale of a mesh.
 * Cases within one test share a runtime, so each removes its wall and targeter at once before the
 * next begins.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "match/players/aiming/BounceTargeter.h"
#include "match/players/aiming/CircleTargeter.h"
#include "match/players/aiming/GrenadeTargeter.h"
#include "match/players/aiming/RectangleTargeter.h"
#include "match/players/aiming/TargeterModel.h"
#include "match/players/aiming/TargeterParams.h"
#include "match/players/aiming/TargeterVisualEffect.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using Engine::GameObject;

namespace {

constexpr int WallLayer = 3;
constexpr int CrateLayer = 4;

class Targeters : public ::testing::Test {
protected:
    Engine::Testing::TestRuntime rt;

    // An upright box whose near face (towards the origin) lies at z = `faceZ`.
    GameObject* Wall(float x, float faceZ, float width, int layer = WallLayer) {
        GameObject* wall = GameObject::Create("wall");
        // The centre is half the depth behind the face: for `faceZ` 4 it is at 4.5 and the box
        // runs from 4 to 5. In height it covers -0.5 to 1.5, so it stands across ground level.
        wall->GetTransform().SetPosition({x, 0.5f, faceZ + 0.5f});
        auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
        box->SetSize({width, 2.0f, 1.0f});
        box->SetLayer(layer);
        return wall;
    }
    template <class T>
    T* Targeter() {
        GameObject* object = GameObject::Create("targeter");
        auto* t = object->AddComponent<T>();
        t->layerMask = Engine::Physics::LayerBit(WallLayer);
        t->passthroughLayerMask = Engine::Physics::LayerBit(WallLayer);
        // The super mask alone includes the crate layer.
        t->superShotLayerMask = Engine::Physics::LayerBit(WallLayer) | Engine::Physics::LayerBit(CrateLayer);
        return t;
    }
};

// One unit, half the band's width of 2, is taken off the free distance: 4 gives 3 and a clear 10
// gives 9. For the wall at 0.6 the result would be negative and is held at 0. The first wall
// covers x from 0.75 to 1.25, so a single ray down the middle would miss it.
TEST_F(Targeters, BandStopsAtTheNearestWallAcrossItsWidthMinusTheIndicatorCircle) {
    struct Case {
        const char* name;
        float wallX, faceZ, wallWidth;
        float expectedRange;
    };
    const Case cases[] = {
        {"wall ahead of one edge only", 1.0f, 4.0f, 0.5f, 3.0f},
        {"nothing in reach", 30.0f, 4.0f, 0.5f, 9.0f},
        {"wall nearer than the indicator circle", 0.0f, 0.6f, 4.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = Wall(c.wallX, c.faceZ, c.wallWidth);
        auto* band = Targeter<RectangleTargeter>();
        // The mesh has to be in place before the points are calculated, since its y scale is then
        // set to the range.
        band->targeterMesh = GameObject::Create("mesh", &band->GetGameObject());
        RectangleTargeterParams params;
        params.Width = 2.0f;
        params.Distance = 10.0f;
        band->SetParameters(params);
        band->OnUpdateCalculatePoints();
        EXPECT_EQ(band->OuterPoints().size(), 7u);
        EXPECT_NEAR(band->Range(), c.expectedRange, 1e-4f);
        EXPECT_NEAR(band->targeterMesh->GetTransform().LocalScale().y, c.expectedRange, 1e-4f);
        // Removed immediately, as a wall left standing would shorten the band of the next case.
        Engine::DestroyImmediate(wall);
        Engine::DestroyImmediate(&band->GetGameObject());
    }
}

TEST_F(Targeters, LayerMaskFollowsPassthroughThenSuper) {
    struct Case {
        bool passthrough, super;
        Engine::Physics::LayerMask expected;
    };
    auto* band = Targeter<RectangleTargeter>();
    // Three different single bits, so the mask that comes back tells which field it was taken
    // from. The first case sets both flags to show that passthrough goes before super.
    band->passthroughLayerMask = 1u;
    band->superShotLayerMask = 2u;
    band->layerMask = 4u;
    for (const Case& c : {Case{true, true, 1u}, Case{false, true, 2u}, Case{false, false, 4u}}) {
        RectangleTargeterParams params;
        params.IsPassthrough = c.passthrough;
        params.IsSuper = c.super;
        band->SetParameters(params);
        band->SetLayerMask();
        EXPECT_EQ(band->CurrentLayerMask(), c.expected);
    }
}

TEST_F(Targeters, ConeWritesRelativeDistancesToItsSharedMaterial) {
    auto* cone = Targeter<CircleTargeter>();
    auto* renderer = cone->GetGameObject().AddComponent<Engine::Renderer>();
    auto material = Engine::Material::Create("cone", "Targeter/Cone");
    renderer->SetSharedMaterial(material);
    cone->renderer = renderer;
    CircleTargeterParams params;
    params.SpreadAngle = 120.0f;
    params.Distance = 9.0f;
    params.DeviationUnits = 2.0f;
    cone->SetParameters(params);
    cone->OnUpdateCalculatePoints();
    ASSERT_EQ(cone->Distances().size(), 100u);
    // Distances are shares of the full reach, so 1 means that nothing was met.
    for (float d : cone->Distances()) EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(cone->OuterPoints().size(), 101u);
    EXPECT_EQ(material->GetInt("_ArrayCount"), 100);
    // The material gets half the spread angle, 60 of 120, and the reach divided by 15.
    EXPECT_FLOAT_EQ(material->GetFloat("_ArchAngle"), 60.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Range"), 9.0f / 15.0f);

    // A wall across the middle shortens the middle rays only.
    Wall(0.0f, 6.0f, 2.0f);
    cone->OnUpdateCalculatePoints();
    // The face at 6 is 0.67 of the reach of 9, so a value below 0.5 needs more taken off than the
    // bare hit distance. Less the 2 deviation units it would be 4 / 9 = 0.44.
    EXPECT_LT(cone->Distances()[50], 0.5f);
    // The first ray runs along the edge of the cone, 60 degrees from the middle, and passes the
    // wall, which ends at x = 1 either side.
    EXPECT_EQ(cone->Distances()[0], 1.0f);

    cone->GetGameObject().SetActive(false);  // disabling resets
    for (float d : cone->Distances()) EXPECT_EQ(d, 0.0f);
}

// With the wall at 5 the first part stops 1.2 volumes short of it, at 4.4. The second part is 10 -
// 5 + 2 = 7: what is left is counted from the wall itself, not from the shortened 4.4, which would
// give 7.6.
TEST_F(Targeters, BounceBendsOnlyOffWallsFartherThanHalfAUnit) {
    const float volume = 0.5f;
    struct Case {
        const char* name;
        float faceZ;
        float first, second;
    };
    const Case cases[] = {
        {"wall 5 ahead, reach 10, addon 2", 5.0f, 5.0f - 1.2f * volume, 7.0f},
        {"wall 0.4 ahead does not bend", 0.4f, 0.0f, 0.0f},
        {"no wall", 50.0f, 10.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = Wall(0.0f, c.faceZ, 4.0f);
        auto* bounce = Targeter<BounceTargeter>();
        BounceTargeterParams params;
        params.Distance = 10.0f;
        params.BounceDistanceAddon = 2.0f;
        params.Volume = volume;
        params.Width = 1.0f;
        bounce->SetParameters(params);
        bounce->OnUpdateCalculatePoints();
        const auto& s = bounce->Segments();
        // A `first` of 0 is a mark for the wall too near to bend off, not a length to expect.
        if (c.first > 0.0f) {
            EXPECT_NEAR(s[0].range, c.first, 1e-4f);
        } else {
            // The 0.4 wall: the ray hits it, but too near to bend; the band is not lengthened.
            EXPECT_NEAR(s[0].range, 10.0f, 1e-4f);
        }
        EXPECT_NEAR(s[1].range, c.second, 1e-4f);
        if (c.second > 0.0f) {
            // The wall is met head on, so the second part runs straight back, starting where the
            // first one ended.
            EXPECT_NEAR(s[1].direction.z, -1.0f, 1e-4f);
            EXPECT_NEAR(s[1].position.z, 5.0f - 1.2f * volume, 1e-4f);
        }
        Engine::DestroyImmediate(wall);
        Engine::DestroyImmediate(&bounce->GetGameObject());
    }
}

// An arc that is free scales to the distance in y and to distance times height multiplier in z: 8
// and 8 x 2 = 16. With a wall at 0.8 both become 0. The wall at 50 is beyond the throw and counts
// as none.
TEST_F(Targeters, ArtilleryArcCollapsesBehindANearWall) {
    struct Case {
        float faceZ;
        glm::vec3 arcScale;
    };
    for (const Case& c : {Case{0.8f, {1.0f, 0.0f, 0.0f}}, Case{50.0f, {1.0f, 8.0f, 16.0f}}}) {
        GameObject* wall = Wall(0.0f, c.faceZ, 4.0f);
        auto* grenade = Targeter<GrenadeTargeter>();
        grenade->_heightMultiplier = 2.0f;
        grenade->targeterMesh = GameObject::Create("arc", &grenade->GetGameObject());
        grenade->hitMesh = GameObject::Create("circle", &grenade->GetGameObject());
        GrenadeTargeterParams params;
        params.Distance = 8.0f;
        params.AOERadius = 3.0f;
        grenade->SetParameters(params);
        // The hit circle takes its size from the radius in SetParameters already, so both meshes
        // must be assigned before that call.
        EXPECT_EQ(grenade->hitMesh->GetTransform().LocalScale(), glm::vec3(3.0f, 3.0f, 1.0f));
        grenade->OnUpdateCalculatePoints();
        const glm::vec3 scale = grenade->targeterMesh->GetTransform().LocalScale();
        EXPECT_NEAR(scale.y, c.arcScale.y, 1e-4f);
        EXPECT_NEAR(scale.z, c.arcScale.z, 1e-4f);
        Engine::DestroyImmediate(wall);
        Engine::DestroyImmediate(&grenade->GetGameObject());
    }
}

TEST_F(Targeters, ModelShowsOneKindAndTurnsToTheAim) {
    GameObject* character = GameObject::Create("character");
    auto* model = character->AddComponent<TargeterModel>();
    auto* bounceObject = GameObject::Create("bounce", character);
    model->_bounceTargeterSceneObject = bounceObject;
    model->_bounceTargeterScript = bounceObject->AddComponent<BounceTargeter>();
    auto* effect = bounceObject->AddComponent<TargeterVisualEffect>();
    model->_bounceTargeterScript->_targeterVisualEffect = effect;
    auto* bandObject = GameObject::Create("band", character);
    model->_rectangleTargeterSceneObject = bandObject;
    // Starts from a known hidden state, so that the visibility seen later is the work of
    // SetBounceTargeter.
    model->DisableTargeters();
    EXPECT_FALSE(model->IsVisible());

    BounceTargeterParams params;
    params.Direction = {1.0f, 0.0f, 0.0f};
    params.IsReadyToFireAny = true;
    params.IsSuper = true;
    model->SetBounceTargeter(params);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_FALSE(bandObject->ActiveSelf());
    // The model sits on the character and turns that whole object, so the targeters under it turn
    // along.
    EXPECT_NEAR(character->GetTransform().Forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(effect->CurrentColor(), effect->_readyForsuperShotColor);
    // IsSuper stays true, so this shows that not being ready outweighs the super colour.
    params.IsReadyToFireAny = false;
    model->SetBounceTargeter(params);
    EXPECT_EQ(effect->CurrentColor(), effect->_notReadyToFireColor);
    model->DisableTargeters();
    EXPECT_FALSE(model->IsVisible());
}

}  // namespace
