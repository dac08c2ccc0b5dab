// One flight of received resources on a manual clock: its label, its icon count, its arrivals
// and its ends.
#include "match/client/effects/FlyingResources.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::Effects::FlyingResources;

class FlyingResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Engine::GameObject::Create("Flight");
        root->SetActive(false);
        icons = root->AddComponent<Engine::ParticleSystem>();
        // Only Activate may start the icons; starting on waking would have them run before a count
        // is set.
        icons->SetPlayOnAwake(false);
        // One second of emission and lifetimes of 0.5 s let the icons finish at about 1.5 s, well
        // ahead of the fail-safe.
        icons->SetDuration(1.0f);
        icons->SetLoop(false);
        icons->SetStartLifetime(0.5f);
        flight = root->AddComponent<FlyingResources>();
        target = Engine::GameObject::Create("Target", root);
        auto* sparkleObject = Engine::GameObject::Create("Sparkle", root);
        sparkle = sparkleObject->AddComponent<Engine::ParticleSystem>();
        sparkle->SetPlayOnAwake(false);
        // Long enough that a sparkle emitted at the first arrival is still alive when the test
        // counts it.
        sparkle->SetStartLifetime(5.0f);
        auto* labelObject = Engine::GameObject::Create("Label", root);
        label = labelObject->AddComponent<Engine::UI::Text>();
        label->SetText("");
        auto* pop = labelObject->AddComponent<Ruvo::UI::NotificationAnimation>();
        flight->_textCount = Engine::Handle<Engine::UI::Text>(label);
        flight->_notificationAnimation = Engine::Handle<Ruvo::UI::NotificationAnimation>(pop);
        flight->_endParticleSystemEffect = Engine::Handle<Engine::ParticleSystem>(sparkle);
        flight->_particleEndTarget = Engine::Handle<Engine::GameObject>(target);
        // Maps an amount to itself up to the last key at 20; larger amounts stay at 20.
        flight->_emissionCurve = Engine::AnimationCurve::Linear(0, 0, 20, 20);
        root->SetActive(true);
        flight->FirstCurrencyReachedTarget.Add([this] { ++first; });
        flight->LastCurrencyReachedTarget.Add([this] { lastAt.push_back(rt.clock.NowSeconds()); });
        flight->Destroyed.Add([this](Ruvo::UI::FlyingResources*) { ++destroyed; });
    }
    void Activate(int count, int emission) { flight->Activate(count, emission, {1, 2, 0}, {5, 6, 0}); }
    // The handle becomes empty once the flight is destroyed, whereas the raw pointer would simply
    // dangle. A test has to set the handle before it relies on this.
    bool Gone() const { return !handle.Get(); }

    Engine::Testing::TestRuntime rt;
    Engine::GameObject* root = nullptr;
    Engine::GameObject* target = nullptr;
    Engine::ParticleSystem* icons = nullptr;
    Engine::ParticleSystem* sparkle = nullptr;
    Engine::UI::Text* label = nullptr;
    FlyingResources* flight = nullptr;
    Engine::Handle<FlyingResources> handle;
    int first = 0, destroyed = 0;
    std::vector<double> lastAt;
};

TEST_F(FlyingResourcesTest, TheLabelShowsOnlyAPositiveCountAndTheIconsStopAtTheCurvesLastKey) {
    struct Case {
        int count, emission;
        const char* label;
        float rate;  // icons / duration + 1
        FlyingResources::EmissionAmount amount;
    };
    // With a duration of 1 s, an emission of 5 gives 5 / 1 + 1 = 6, 50 is held at 20 and gives 21,
    // and 0 still gives 1. The label follows the count alone, so the second case shows none
    // despite its many icons.
    for (const Case& c : {Case{7, 5, "+7", 6.0f, FlyingResources::EmissionAmount::Large},
                          Case{0, 50, "", 21.0f, FlyingResources::EmissionAmount::Large},
                          Case{-3, 0, "", 1.0f, FlyingResources::EmissionAmount::Small}}) {
        SCOPED_TRACE(c.count);
        // The same flight is activated three times; the reset keeps the "+7" of the first case out
        // of the next ones.
        label->SetText("");
        Activate(c.count, c.emission);
        EXPECT_EQ(label->GetText(), c.label);
        EXPECT_FLOAT_EQ(icons->RateOverTime(), c.rate);
        EXPECT_EQ(flight->CurrentEmissionAmount(), c.amount);
        EXPECT_TRUE(icons->IsPlaying());
        EXPECT_EQ(flight->GetTransform().Position(), glm::vec3(1, 2, 0));
        EXPECT_EQ(target->GetTransform().Position(), glm::vec3(5, 6, 0));
    }
}

TEST_F(FlyingResourcesTest, ArrivalsSparkleAndClickAtMostEveryHalfSecond) {
    Activate(10, 10);
    // The ten arrivals spread over 0.27 s, all within the half second that the first one opens, so
    // together they make one sparkle and one click.
    for (int i = 0; i < 10; ++i) {
        icons->NotifyParticleCollision(*target);
        rt.Step(0.03);
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(sparkle->ParticleCount(), 1);
    EXPECT_EQ(flight->ArrivalClicks(), 1);
    // Raises the time since the first arrival to 0.6 s, which lets the next one click again; the
    // event for the first arrival stays at one.
    rt.Step(0.3);
    icons->NotifyParticleCollision(*target);
    EXPECT_EQ(flight->ArrivalClicks(), 2);
    EXPECT_EQ(first, 1);
}

TEST_F(FlyingResourcesTest, AFlightEndsWhenItsParticlesStopOrAtTheFailSafe) {
    struct Case {
        const char* name;
        bool loop;  // a looping system never reports stopping
        double endsAt;  // < 0: when the particle system stops, before the fail-safe
    };
    for (const Case& c : {Case{"stops", false, -1}, Case{"never stops", true, 4.0}}) {
        SCOPED_TRACE(c.name);
        // Called again by hand because each case uses up its flight: the previous one is destroyed
        // by the end of the loop body.
        SetUp();
        icons->SetLoop(c.loop);
        handle = Engine::Handle<FlyingResources>(flight);
        const double start = rt.clock.NowSeconds();
        Activate(3, 3);
        while (lastAt.empty() && rt.clock.NowSeconds() - start < 6.0) rt.Step(0.05);
        ASSERT_EQ(lastAt.size(), 1u);
        // When the particles end the flight, the measured moment itself is the reference, and the
        // bound of 3 s below keeps it apart from the fail-safe at 4 s.
        const double endsAt = c.endsAt < 0 ? lastAt[0] - start : c.endsAt;
        if (c.endsAt < 0) {
            EXPECT_TRUE(icons->IsStopped());
            EXPECT_LT(endsAt, 3.0);
        }
        EXPECT_NEAR(lastAt[0] - start, endsAt, 0.06);
        // At the last arrival the target is hidden while the flight itself still lives; it goes
        // half a second later.
        EXPECT_FALSE(target->ActiveSelf());
        EXPECT_FALSE(Gone());
        while (!Gone() && rt.clock.NowSeconds() - start < 8.0) rt.Step(0.05);
        // The tolerance covers about two frames of 0.05 s, one for noticing the end and one for
        // the destruction.
        EXPECT_NEAR(rt.clock.NowSeconds() - start, endsAt + 0.5, 0.11);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(lastAt.size(), 1u);
        // SetUp makes new objects but leaves these counters alone, so they are cleared here for
        // the next case.
        lastAt.clear();
        destroyed = 0;
    }
}

TEST_F(FlyingResourcesTest, DestroyedFromOutsideRaisesOnlyDestroyed) {
    handle = Engine::Handle<FlyingResources>(flight);
    Activate(3, 3);
    rt.Step(0.1);
    flight->Destroy();
    // The second call comes in the same frame as the first and must not raise the event again.
    flight->Destroy();
    // Five seconds go past the fail-safe at 4 s, so an end still waiting inside the flight would
    // have shown up in lastAt.
    rt.StepFrames(100, 0.05);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(lastAt.empty());
}

}  // namespace
