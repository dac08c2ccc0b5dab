/*
 * Drives a particle system through fixed 0.25 s frames and checks its particle counts, its state
 * flags and the notices it sends to a listener. The fixture puts the listener and a prepared
 * system on one object; a test then changes settings, calls Play, Emit, Pause or Stop, and steps
 * the runtime to let time pass. With the prepared rate of 8 per second a frame adds 2 particles,
 * and a life of 0.5 s covers two frames, so the expected numbers can be worked out by hand.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

// A quarter has an exact binary form, so summed frame times hit 0.5 and 1.0 without rounding
// error.
constexpr double kFrame = 0.25;

struct StopListener : Component, IParticleSystemReceiver {
    int stopped = 0;
    int hits = 0;
    void OnParticleSystemStopped(ParticleSystem&) override { ++stopped; }
    void OnParticleCollision(ParticleSystem&, GameObject&) override { ++hits; }
};

class ParticleTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the runtime exists before the objects below are
    // created in it.
    Testing::TestRuntime rt;
    GameObject* go = GameObject::Create("fx");
    StopListener* listener = go->AddComponent<StopListener>();
    ParticleSystem* ps = MakeSystem(go);

    static ParticleSystem* MakeSystem(GameObject* owner) {
        auto* p = owner->AddComponent<ParticleSystem>();
        p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // played on awake
        p->SetLoop(false);
        p->SetDuration(1.0f);
        p->SetStartLifetime(0.5f);
        p->SetRateOverTime(8.0f);
        return p;
    }
    void Step(int frames = 1) { rt.StepFrames(frames, kFrame); }
};

}  // namespace

TEST_F(ParticleTest, PlaysForItsDurationThenStopsWhenTheLastParticleDies) {
    // MakeSystem already stopped the system once, and the listener may have counted that, so the
    // count starts afresh.
    listener->stopped = 0;
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    struct Frame {
        int count;
        bool emitting;
        bool playing;
    };
    // 8 per second, living 0.5 s, emitted for 1 s.
    const Frame frames[] = {
        {2, true, true},    // 0.25
        {4, true, true},    // 0.5
        {4, true, true},    // 0.75: as many born as died
        {4, false, true},   // 1.0: emission over
        {2, false, true},   // 1.25
        {0, false, false},  // 1.5: the last one died
    };
    for (const auto& f : frames) {
        Step();
        EXPECT_EQ(ps->ParticleCount(), f.count) << "at " << ps->Time();
        EXPECT_EQ(ps->IsEmitting(), f.emitting);
        EXPECT_EQ(ps->IsPlaying(), f.playing);
    }
    EXPECT_EQ(listener->stopped, 1);
    EXPECT_FALSE(ps->IsAlive());
    Step(4);
    EXPECT_EQ(listener->stopped, 1);
}

TEST_F(ParticleTest, StopEmittingLetsParticlesDieStopAndClearEndsAtOnce) {
    listener->stopped = 0;
    ps->SetLoop(true);
    ps->Play();
    Step(2);
    ps->Stop();
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying()) << "still showing its live particles";
    EXPECT_EQ(ps->ParticleCount(), 4);
    // Two frames are 0.5 s, the whole life of the youngest particles, so the system runs empty and
    // reports its stop.
    Step(2);
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_EQ(listener->stopped, 1);

    ps->Play();
    Step();
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_EQ(listener->stopped, 2);
}

TEST_F(ParticleTest, ClearRemovesParticlesAndEmissionGoesOn) {
    ps->SetLoop(true);
    ps->Play();
    Step(2);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsEmitting());
    Step();
    EXPECT_EQ(ps->ParticleCount(), 2);
}

TEST_F(ParticleTest, RateChangesPauseAndBursts) {
    ps->SetLoop(true);
    ps->Play();
    Step();
    // The first frame gave 8 * 0.25 = 2; this rate gives 16 * 0.25 = 4 in the next, and the first
    // 2 are still alive.
    ps->SetRateOverTime(16.0f);
    Step();
    EXPECT_EQ(ps->ParticleCount(), 6) << "2 at the old rate and 4 at the new";
    ps->Pause();
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_FALSE(ps->IsEmitting());
    // One second is twice the particles' life, so an unchanged count proves that ageing stops as
    // well as emission.
    Step(4);
    EXPECT_EQ(ps->ParticleCount(), 6) << "frozen";
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    ps->Emit(10);
    EXPECT_EQ(ps->ParticleCount(), 16);
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);

    // A burst on a stopped system lives its lifetime without the system playing.
    ps->Emit(3);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_FALSE(ps->IsPlaying());
    Step(2);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, ChildrenFollowUnlessAsked) {
    auto* childGo = GameObject::Create("child", go);
    auto* child = MakeSystem(childGo);
    auto* hidden = MakeSystem(GameObject::Create("hidden", go));
    hidden->GetGameObject().SetActive(false);
    ps->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_FALSE(hidden->IsPlaying()) << "an inactive object cannot play";
    ps->Stop(false);
    EXPECT_TRUE(child->IsEmitting());
    ps->Stop();
    EXPECT_FALSE(child->IsEmitting());
    ps->Play(false);
    EXPECT_FALSE(child->IsEmitting());
    EXPECT_TRUE(ps->IsAlive(true));
}

TEST_F(ParticleTest, DeactivationClearsSilentlyAndPlayOnAwakeRestarts) {
    listener->stopped = 0;
    ps->SetLoop(true);
    ps->Play();
    Step();
    // Deactivation ends the system and drops its particles, but the listener hears nothing, unlike
    // after Stop.
    go->SetActive(false);
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_EQ(listener->stopped, 0);
    go->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    ps->SetPlayOnAwake(false);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(ps->IsStopped());
}

TEST_F(ParticleTest, UnscaledTimeAndCollisionsAndSettings) {
    ps->SetUseUnscaledTime(true);
    ps->Play();
    // With scaled time standing still, the 2 particles can only come from unscaled time.
    Time::SetTimeScale(0.0f);
    Step();
    EXPECT_EQ(ps->ParticleCount(), 2);
    ps->NotifyParticleCollision(*GameObject::Create("target"));
    EXPECT_EQ(listener->hits, 1);
    // The bounds are passed high first and still come back as minimum and maximum.
    ps->SetStartLifetime(1.0f, 0.5f);
    EXPECT_FLOAT_EQ(ps->StartLifetimeMin(), 0.5f);
    EXPECT_FLOAT_EQ(ps->StartLifetimeMax(), 1.0f);
    ps->SetRandomSeed(42);
    EXPECT_EQ(ps->RandomSeed(), 42u);
}

// What the drawing gets: the live particles, from the system's place out at the start speed,
// with size and colour going linearly from the start to the end values over each life.
TEST_F(ParticleTest, CollectedParticlesGrowFadeAndFlyOutOverTheirLife) {
    go->GetTransform().SetPosition({1, 2, 3});
    ps->SetStartSpeed(2.0f);
    ps->SetStartSize(1.0f);
    ps->SetEndSizeFactor(3.0f);
    ps->SetStartColor({1, 0.5f, 0, 1});
    ps->SetEndColor({1, 1, 1, 0});
    // With no continuous emission, the 12 particles emitted below share one age, so one expected
    // size and alpha fits all of them.
    ps->SetRateOverTime(0.0f);
    ps->SetStartLifetime(1.0f);
    ps->Emit(12);
    // Size is 1 + (3 - 1) * age and alpha is 1 - age for a life of 1 s: at 0.25 s that is 1.5 and
    // 0.75. The last step brings the age to 1.0, where the particles are gone.
    struct Case {
        int frames;  // steps of 0.25 s since the case before
        size_t count;
        float size, alpha;
    } cases[] = {{0, 12, 1.0f, 1.0f}, {1, 12, 1.5f, 0.75f}, {1, 12, 2.0f, 0.5f}, {1, 12, 2.5f, 0.25f}, {1, 0, 0, 0}};
    for (const Case& c : cases) {
        Step(c.frames);
        std::vector<Particle> out;
        ps->CollectParticles(out);
        ASSERT_EQ(out.size(), c.count);
        EXPECT_EQ(int(out.size()), ps->ParticleCount());
        for (const Particle& p : out) {
            EXPECT_NEAR(p.size, c.size, 1e-4f);
            EXPECT_NEAR(p.color.a, c.alpha, 1e-4f);
            // Green stays at 0.5 although the end colour has 1, which fits an end colour that
            // scales the start colour: 0.5 * 1 = 0.5. Plain blending would give 0.625 after one
            // step.
            EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
            EXPECT_NEAR(glm::length(p.position - glm::vec3(1, 2, 3)), 2.0f * p.age, 1e-4f);
        }
    }
}

// Continuous emission gives the count's particles, and a seed gives the same flights again.
TEST_F(ParticleTest, CollectedParticlesFollowTheCountAndTheSeed) {
    auto flights = [&](uint32_t seed) {
        // Clearing first and seeding before Play gives each run the same starting point, so the
        // seed alone decides the difference.
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->SetRandomSeed(seed);
        ps->SetLoop(true);
        ps->SetStartLifetime(0.5f, 1.0f);
        ps->Play();
        Step(3);
        std::vector<Particle> out;
        ps->CollectParticles(out);
        EXPECT_LE(int(out.size()), ps->ParticleCount());
        EXPECT_GE(int(out.size()), ps->ParticleCount() / 2);  // short lives end before the count drops them
        for (const Particle& p : out) {
            EXPECT_GE(p.lifetime, 0.5f);
            EXPECT_LE(p.lifetime, 1.0f);
            EXPECT_LT(p.age, p.lifetime);
        }
        return out;
    };
    const auto a = flights(7), b = flights(7), c = flights(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_LT(glm::length(a[i].position - b[i].position), 1e-4f) << i;
    // The loop runs only when the sizes match, so the index stays within both lists.
    bool differs = a.size() != c.size();
    for (size_t i = 0; !differs && i < a.size(); ++i) differs = glm::length(a[i].position - c[i].position) > 1e-3f;
    EXPECT_TRUE(differs);
}
