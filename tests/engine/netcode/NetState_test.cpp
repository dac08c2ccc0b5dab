/*
 * Exercises one entity's property store by itself, playing either the owner or a received copy. On
 * the owner, setters clamp, compare with the stored value, run callbacks and mark a bit that
 * TakeChanged hands over and clears. On a copy, ApplyReceived brings in values, trigger counts
 * become callback runs, and transforms glide toward their target as AdvanceInterpolation is
 * called. SetReplicating is what makes changes get scheduled for sending.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/netcode/NetState.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

namespace P = Testing::P;

class StateFixture : public ::testing::Test {
protected:
    std::shared_ptr<Schema> schema = Testing::MakeTestSchema();
    // Refers into the schema above, so the schema must be declared first and live at least as
    // long.
    const StateSchema& mover = *schema->FindState(Testing::Ids::MoverState);
};

TEST_F(StateFixture, SettersClampAndRunCallbacksOnlyOnChange) {
    NetState state(mover);
    state.SetReplicating(true);
    int hpCalls = 0, transformCalls = 0;
    state.AddCallback("HP", [&] { ++hpCalls; });
    state.AddCallback("Transform", [&] { ++transformCalls; });

    state.SetInt(P::HP, 70000);
    EXPECT_EQ(state.GetInt(P::HP), 50000);
    state.SetInt(P::HP, 50001);  // clamps to the stored value: no change
    EXPECT_EQ(hpCalls, 1);
    state.SetTransform(P::Transform, TransformValue{{1, 0, 1}, {}});
    state.SetTransform(P::Transform, TransformValue{{1.000001f, 0, 1}, {}});  // below the vector threshold
    EXPECT_EQ(transformCalls, 1);
    // One bit per property index. Taking the mask also clears it, so the second call returns 0.
    EXPECT_EQ(state.TakeChanged(), (uint64_t{1} << P::HP) | (uint64_t{1} << P::Transform));
    EXPECT_EQ(state.TakeChanged(), 0u);

    NetState replica(mover);  // a client copy: callbacks run, nothing is scheduled
    replica.SetFloat(P::Speed, 3.0f);
    EXPECT_EQ(replica.TakeChanged(), 0u);
}

TEST_F(StateFixture, CallbacksAreKeptByNameAndCanBeRemovedFromInsideARound) {
    NetState state(mover);
    std::vector<int> calls;
    NetState::CallbackId second = 0;
    // The lambda captures second by reference because its id is assigned only afterwards; it is
    // read when HP first changes.
    NetState::CallbackId first = state.AddCallback("HP", [&] {
        calls.push_back(1);
        state.RemoveCallback("HP", second);
    });
    second = state.AddCallback("HP", [&] { calls.push_back(2); });
    state.AddCallback("Name", [&] { calls.push_back(3); });
    state.SetInt(P::HP, 10);
    EXPECT_EQ(calls, (std::vector<int>{1}));  // the second was removed before its turn
    state.RemoveCallback("HP", first);
    state.SetInt(P::HP, 20);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_THROW(state.AddCallback("hp", [] {}), std::invalid_argument);  // names are case-sensitive
    EXPECT_THROW(state.GetFloat(P::HP), std::logic_error);
}

TEST_F(StateFixture, TriggerRunsItsCallbackOncePerOccurrenceOnEverySide) {
    NetState owner(mover);
    owner.SetReplicating(true);
    int ownerCalls = 0;
    owner.AddCallback("Hit", [&] { ++ownerCalls; });
    owner.RaiseTrigger(P::Hit);
    owner.RaiseTrigger(P::Hit);
    // Two raises give two calls; they are not merged into a single change.
    EXPECT_EQ(ownerCalls, 2);
    EXPECT_EQ(owner.TriggerCount(P::Hit), 2u);

    NetState replica(mover);
    int replicaCalls = 0;
    replica.AddCallback("Hit", [&] { ++replicaCalls; });
    auto count = [](int32_t n) {
        PropertyValue v;
        v.i = n;
        return v;
    };
    replica.ApplyReceived(P::Hit, count(5), true, 0.0f);  // occurrences before it arrived are not replayed
    EXPECT_EQ(replicaCalls, 0);
    // The count moves from 5 to 7, so the callback runs 7 − 5 = 2 times.
    replica.ApplyReceived(P::Hit, count(7), false, 0.0f);
    EXPECT_EQ(replicaCalls, 2);
    replica.ApplyReceived(P::Hit, count(7), false, 0.0f);  // a repeat
    replica.ApplyReceived(P::Hit, count(6), false, 0.0f);  // an older count
    EXPECT_EQ(replicaCalls, 2);
    replica.ApplyReceived(P::Hit, count(0xFFFF), true, 0.0f);
    // Modulo 65536, going from 0xFFFF to 1 is two steps forward, which brings the total to 4. By
    // the same arithmetic, 6 after 7 is one step back and is ignored.
    replica.ApplyReceived(P::Hit, count(1), false, 0.0f);  // the 16-bit wire count wrapped
    EXPECT_EQ(replicaCalls, 4);
}

TEST_F(StateFixture, InterpolatedTransformMovesTowardNewValuesAndJumpsPastTheSnap) {
    NetState replica(mover);  // Transform: snap magnitude 1
    auto at = [](float x) {
        PropertyValue v;
        v.v = {x, 0, 0};
        return v;
    };
    replica.ApplyReceived(P::Transform, at(0.0f), true, 0.0f);
    replica.ApplyReceived(P::Transform, at(0.5f), false, 0.1f);
    EXPECT_FLOAT_EQ(replica.GetTransform(P::Transform).position.x, 0.5f);  // the value as received
    EXPECT_FLOAT_EQ(replica.SmoothedTransform(P::Transform).position.x, 0.0f);
    // Half of the 0.1 second interval has passed, so the smoothed x is halfway from 0 to 0.5.
    replica.AdvanceInterpolation(0.05f);
    EXPECT_NEAR(replica.SmoothedTransform(P::Transform).position.x, 0.25f, 1e-5f);
    // The time now totals 0.15 seconds, past the interval, and the value stops at the target
    // without overshooting.
    replica.AdvanceInterpolation(0.1f);
    EXPECT_FLOAT_EQ(replica.SmoothedTransform(P::Transform).position.x, 0.5f);
    replica.ApplyReceived(P::Transform, at(5.0f), false, 0.1f);  // 4.5 away: beyond the snap
    EXPECT_FLOAT_EQ(replica.SmoothedTransform(P::Transform).position.x, 5.0f);
}

}  // namespace
}  // namespace Engine::Net
