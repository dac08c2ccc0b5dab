// The regular and cluster artillery effects on an injected clock.
#include <gtest/gtest.h>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "match/client/effects/ArtilleryEffectData.h"
#include "match/client/effects/ClusterArtilleryEffect.h"
#include "match/client/effects/RegularArtilleryEffect.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Effects::Testing {
namespace {

// Stands in for the match camera and keeps each shake type in call order, so a test can count the
// shakes and also see which impact came first.
struct ShakeRecorder : Match::IMatchCameraManager {
    std::vector<int> shakes;
    bool IsPositionInScreenView(const glm::vec3&) const override { return true; }
    void ShakeCamera(int type) override { shakes.push_back(type); }
    bool IsArenaFlipped() const override { return false; }
    glm::vec3 CameraForward() const override { return {0, 0, 1}; }
    int CurrentTargetPlayerId() const override { return 0; }
};

class ArtilleryEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { Match::IMatchCameraManager::Install(&camera); }
    // The installed pointer leads to a fixture member, so it has to be withdrawn before the
    // fixture and its camera are destroyed.
    void TearDown() override { Match::IMatchCameraManager::Install(nullptr); }

    // Builds holder > XZ > Y. The flight moves XZ over the ground and Y in height, and since Y
    // hangs below XZ, Y's world position is the whole position of the projectile. The end effect
    // hangs on the holder instead, so the moving parts do not drag it along.
    ArtilleryEffectData* Projectile(Engine::GameObject& root, bool withTrail, Match::CameraShakeType shake) {
        Engine::GameObject* holder = Engine::GameObject::Create("Projectile", &root);
        Engine::GameObject* xz = Engine::GameObject::Create("XZ", holder);
        Engine::GameObject* y = Engine::GameObject::Create("Y", xz);
        auto* data = holder->AddComponent<ArtilleryEffectData>();
        data->_transformXZ = &xz->GetTransform();
        data->_transformY = &y->GetTransform();
        data->_projectileGraphics = {Engine::GameObject::Create("Visual", y)};
        if (withTrail) data->_projectileTrailGraphics = {Engine::GameObject::Create("Trail", y)};
        data->_bombletEndEffect = Engine::GameObject::Create("End", holder);
        data->_cameraShakType = shake;
        return data;
    }
    RegularArtilleryEffect* Regular() {
        Engine::GameObject* root = Engine::GameObject::Create("Artillery");
        auto* effect = root->AddComponent<RegularArtilleryEffect>();
        effect->_artilleryProjectile = Projectile(*root, true, Match::CameraShakeType::Hard);
        return effect;
    }
    // The main projectile shakes Medium and the bomblets Soft, so the recorded type tells which of
    // them struck.
    ClusterArtilleryEffect* Cluster(int bomblets, int everyX, float ratio) {
        Engine::GameObject* root = Engine::GameObject::Create("Cluster");
        auto* effect = root->AddComponent<ClusterArtilleryEffect>();
        effect->_mainProjectile = Projectile(*root, false, Match::CameraShakeType::Medium);
        for (int i = 0; i < bomblets; ++i) effect->_clusterBombs.push_back(Projectile(*root, false, Match::CameraShakeType::Soft));
        effect->_playImpactEffectsEveryX = everyX;
        effect->_mainProjectileEndPositionRatio = ratio;
        return effect;
    }
    void Seconds(double s) {
        // Steps whole frames of 0.05 s. The small margin absorbs the rounding of the repeated sum:
        // ten additions may end just below 0.5, and without the margin Seconds(0.5) would then run
        // an eleventh frame.
        for (double t = 0.0; t < s - 1e-9; t += 0.05) rt.Step(0.05);
    }

    Engine::Testing::TestRuntime rt;
    ShakeRecorder camera;
};

TEST_F(ArtilleryEffectsTest, TrailsLingerAfterTheirProjectileUnlessSwitchedOnAgain) {
    Engine::GameObject* root = Engine::GameObject::Create("Root");
    ArtilleryEffectData* bare = Projectile(*root, false, Match::CameraShakeType::None);
    bare->SetProjectileTrailVisualsActive(false);
    EXPECT_FALSE(bare->TrailSwitchOffPending()) << "no trail objects: no routine";

    ArtilleryEffectData* data = Projectile(*root, true, Match::CameraShakeType::None);
    Engine::GameObject* trail = data->_projectileTrailGraphics[0];
    // Hides the visual at once but only schedules the trail's switch-off, which is what the next
    // steps try to cancel.
    data->SetProjectileVisualsActive(false);
    EXPECT_FALSE(data->_projectileGraphics[0]->ActiveSelf());
    EXPECT_TRUE(trail->ActiveSelf()) << "the trail lingers";
    Seconds(1.0);
    data->SetProjectileTrailVisualsActive(true);
    // The clock now reaches 4 s after the first switch-off request. A routine that had survived
    // the switch-on would have fired by then, as the last step shows that the delay is over within
    // 3.05 s.
    Seconds(3.0);
    EXPECT_TRUE(trail->ActiveSelf()) << "switched on again within the delay: the switch-off is dropped";
    data->SetProjectileTrailVisualsActive(false);
    Seconds(3.05);
    EXPECT_FALSE(trail->ActiveSelf());
}

TEST_F(ArtilleryEffectsTest, ARegularShotLandsOnTheTargetShakesOnceAndSwitchesOffThreeSecondsLater) {
    RegularArtilleryEffect* effect = Regular();
    ArtilleryEffectData* p = effect->_artilleryProjectile;
    const glm::vec3 start(0, 1, 0), target(10, 0, 0);
    // The checks below pin these arguments: 1.0 is the flight time, true asks for the shake, 3.0
    // is the scale of the end effect and 4.0 the height of the arc.
    effect->Activate(start, target, 1.0f, true, 2.0f, 3.0f, 4.0f);
    // The end effect already stands at the target on activation, before the projectile has moved,
    // and 0.15 above it.
    EXPECT_EQ(p->EndProjectileLifeTimeEffect()->GetTransform().Position(), target + glm::vec3(0, 0.15f, 0));
    EXPECT_EQ(p->EndProjectileLifeTimeEffect()->GetTransform().LocalScale(), glm::vec3(3.0f));
    Seconds(0.5);
    // Halfway, the straight line from height 1 to height 0 is at 0.5, and the arc adds its full
    // 4.0 there, which gives 4.5.
    EXPECT_NEAR(p->TransformY()->Position().y, 0.5f + 4.0f, 0.05f) << "the apex above the midpoint";
    EXPECT_TRUE(camera.shakes.empty());
    // Brings the clock to 1.05 s, one frame past the landing at 1.0 s.
    Seconds(0.55);
    EXPECT_EQ(camera.shakes, std::vector<int>{static_cast<int>(Match::CameraShakeType::Hard)});
    EXPECT_NEAR(p->TransformXZ()->Position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(p->TransformY()->Position().y, 0.0f, 1e-3f);
    EXPECT_TRUE(p->EndProjectileLifeTimeEffect()->ActiveSelf());
    EXPECT_FALSE(p->_projectileGraphics[0]->ActiveSelf());
    // The switch-off is due 3 s after the landing, so at about 4 s. The two checks enclose it at
    // 3.95 s and 4.15 s.
    Seconds(2.9);
    EXPECT_TRUE(effect->GetGameObject().ActiveSelf()) << "no duration controller: 0 + 3 s";
    Seconds(0.2);
    EXPECT_FALSE(effect->GetGameObject().ActiveSelf());
}

TEST_F(ArtilleryEffectsTest, ReactivatingDropsThePendingSwitchOff) {
    RegularArtilleryEffect* effect = Regular();
    effect->Activate({0, 0, 0}, {4, 0, 0}, 0.5f, false, 0.0f, 1.0f, 4.0f);
    // The first shot lands at 0.5 s, so at 2 s its switch-off is waiting and would come due around
    // 3.5 s, in the middle of the second flight.
    Seconds(2.0);
    ASSERT_TRUE(effect->DeactivationPending());
    effect->Activate({0, 0, 0}, {4, 0, 4}, 2.0f, false, 0.0f, 1.0f, 4.0f);
    EXPECT_FALSE(effect->DeactivationPending());
    Seconds(1.5);
    EXPECT_TRUE(effect->GetGameObject().ActiveSelf()) << "the new flight is not cut short";
    EXPECT_TRUE(camera.shakes.empty()) << "no shake without the flag";
}

TEST_F(ArtilleryEffectsTest, ClusterImpactsPlayTheMainOneAndEveryXthBomblet) {
    struct Case {
        int everyX;
        // Six bomblets with X = 4 play only the fourth one, which makes 2 with the main impact;
        // with X = 1 all six play, which makes 7.
        size_t played;
    };
    for (const Case c : {Case{4, 2}, Case{1, 7}}) {
        SCOPED_TRACE(c.everyX);
        // Both cases share the recorder, so the shakes of the first must go before the second is
        // counted.
        camera.shakes.clear();
        ClusterArtilleryEffect* effect = Cluster(6, c.everyX, 0.5f);
        effect->Activate({0, 0, 0}, {8, 0, 0}, 4.0f, 1.0f, true);
        Seconds(2.0);
        // The counter ends at the number of bomblets; the main impact does not add to it.
        EXPECT_EQ(effect->ImpactCounter(), 6);
        EXPECT_EQ(camera.shakes.size(), c.played);
        EXPECT_EQ(camera.shakes.front(), static_cast<int>(Match::CameraShakeType::Medium)) << "the main impact always plays";
    }
}

TEST_F(ArtilleryEffectsTest, BombletsFallOnARingOfHalfTheRadius) {
    ClusterArtilleryEffect* effect = Cluster(4, 4, 0.5f);
    const glm::vec3 target(20, 0, 20);
    // The radius passed is 6, so every bomblet has to aim at a point 3 away from the target.
    effect->Activate({0, 0, 0}, target, 6.0f, 1.0f, false);
    Seconds(1.1);
    for (size_t i = 0; i < effect->_clusterBombs.size(); ++i) {
        SCOPED_TRACE(i);
        ArtilleryEffectData* bomblet = effect->_clusterBombs[i];
        EXPECT_NEAR(glm::length(bomblet->TargetPosition - target), 3.0f, 1e-4f);
        EXPECT_NEAR(glm::length(bomblet->TransformY()->Position() - bomblet->TargetPosition), 0.0f, 1e-3f);
        EXPECT_TRUE(bomblet->EndProjectileLifeTimeEffect()->ActiveSelf());
    }
    // The distance check accepts any angle on the ring; this one also fixes the angle of the first
    // bomblet, at +Z from the target.
    EXPECT_NEAR(glm::length(effect->_clusterBombs[0]->TargetPosition - (target + glm::vec3(0, 0, 3))), 0.0f, 1e-4f)
        << "the first sector starts at world forward";
}

TEST_F(ArtilleryEffectsTest, WithTheWholeFlightOnTheMainPartTheBombletsLandWithTheMainImpact) {
    // A ratio of 1 puts the split above the target and leaves the bomblets no flight time of their
    // own. They still have to land and count: one main impact and three bomblets make the 4
    // shakes, none of them before 1 s.
    ClusterArtilleryEffect* effect = Cluster(3, 1, 1.0f);
    effect->Activate({0, 0, 0}, {5, 0, 0}, 2.0f, 1.0f, true);
    Seconds(0.95);
    EXPECT_TRUE(camera.shakes.empty());
    Seconds(0.1);
    EXPECT_EQ(camera.shakes.size(), 4u);
}

// The split is start + (target - start) * ratio, raised by the height of 2. From x = 100 to 110
// with ratio 0.25 that is 102.5. The starts away from the origin matter: scaling the target alone
// would give 27.5 there, yet pass for a start at zero.
TEST(ClusterSplitPoint, LiesBetweenStartAndTargetWhereverTheOriginIs) {
    struct Case {
        glm::vec3 start, target;
        float ratio;
        glm::vec3 split;
    };
    for (const Case c : {Case{{0, 0, 0}, {10, 0, 0}, 0.5f, {5, 2, 0}}, Case{{100, 0, 100}, {110, 0, 100}, 0.5f, {105, 2, 100}},
                         Case{{100, 0, 100}, {110, 0, 100}, 0.25f, {102.5f, 2, 100}}, Case{{-4, 1, 8}, {4, 1, -8}, 1.0f, {4, 3, -8}}}) {
        const glm::vec3 split = ClusterArtilleryEffect::SplitPoint(c.start, c.target, c.ratio, 2.0f);
        EXPECT_NEAR(glm::length(split - c.split), 0.0f, 1e-4f) << c.ratio << " from " << c.start.x;
    }
}

}  // namespace
}  // namespace Ruvo::Effects::Testing
