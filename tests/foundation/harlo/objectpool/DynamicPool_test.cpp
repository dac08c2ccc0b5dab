/*
 * Exercises the pool's bookkeeping with plain integers in place of engine objects. NumberPool
 * overrides the creation, destruction, hook and liveness calls and records them, so a test can
 * compare what the pool did with what it returned. The tests cover the size limit, the order of
 * reuse, wrong returns, instances that die while idle or on loan, and the final clearing of the
 * pool. Marking a number in the dead set is how a test makes an instance vanish without telling
 * the pool.
 */
#include "foundation/harlo/objectpool/DynamicPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Log.h"

using Harlo::ObjectPool::DynamicPool;
using Harlo::ObjectPool::MaxPoolSizeException;

namespace {

// Numbers as instances; the test kills them at will to stand for objects destroyed behind the
// pool's back. A made number may reuse a dead one, as a reused address would.
class NumberPool : public DynamicPool<int> {
public:
    using DynamicPool::DynamicPool;
    // Each list keeps call order and repeats, so the size of made is the number of creations so
    // far.
    std::vector<int> made, destroyed, borrowHooks, revertHooks;
    std::set<int> dead;
    int reuse = 0;  // when set, the next CreateNew hands out this number again

protected:
    int CreateNew() override {
        // Numbers start at 1 and follow the count of creations, which leaves 0 free to mean that
        // no reuse is asked for. The request is cleared below, so it holds for one creation.
        int n = reuse ? reuse : static_cast<int>(made.size()) + 1;
        reuse = 0;
        // A number handed out again must count as alive, or the pool would take the new instance
        // for the dead one.
        dead.erase(n);
        made.push_back(n);
        return n;
    }
    void DestroyExisting(int instance) override { destroyed.push_back(instance); }
    void OnBorrow(int obj) override { borrowHooks.push_back(obj); }
    void OnRevert(int obj) override { revertHooks.push_back(obj); }
    bool IsAlive(const int& instance) const override { return !dead.count(instance); }
};

TEST(DynamicPoolTest, FullPoolRefusesUntilAnInstanceComesBack) {
    NumberPool pool(2);
    const int a = pool.Borrow();
    const int b = pool.Borrow();
    EXPECT_THROW(pool.Borrow(), MaxPoolSizeException);
    EXPECT_EQ(pool.Size(), 2) << "a refused borrow leaves the pool as it was";
    pool.Revert(b);
    EXPECT_EQ(pool.Borrow(), b);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.made.size(), 2u);
    // The third entry is the borrow after the Revert. The refused borrow adds no entry, so the
    // hook runs just for instances really handed out.
    EXPECT_EQ(pool.borrowHooks, (std::vector<int>{a, b, b}));
    EXPECT_EQ(pool.revertHooks, (std::vector<int>{b}));
}

TEST(DynamicPoolTest, IdleInstancesComeBackFirstInFirstOut) {
    NumberPool pool(10);
    const int a = pool.Borrow();
    const int b = pool.Borrow();
    const int c = pool.Borrow();
    pool.Revert(a);
    pool.Revert(c);
    pool.Revert(b);
    EXPECT_EQ(pool.Borrow(), a);
    EXPECT_EQ(pool.Borrow(), c);
    EXPECT_EQ(pool.Borrow(), b);
    EXPECT_EQ(pool.made.size(), 3u);
}

TEST(DynamicPoolTest, PreCacheStopsAtTheSizeLimitAndCallsNoHook) {
    struct Case {
        int maxSize, borrowedFirst, amount, expectedSize;
    };
    // In the third case 4 instances are on loan and 20 are asked for, but only 6 more fit under
    // the limit of 10.
    for (const Case& c : {Case{10, 0, 3, 3}, Case{10, 0, 20, 10}, Case{10, 4, 20, 10}, Case{10, 0, 0, 0}}) {
        NumberPool pool(c.maxSize);
        for (int i = 0; i < c.borrowedFirst; ++i) pool.Borrow();
        // The borrows made as set-up have run the hook, so their entries must go before PreCache
        // is judged.
        pool.borrowHooks.clear();
        pool.PreCache(c.amount);
        EXPECT_EQ(pool.Size(), c.expectedSize) << c.maxSize << " " << c.borrowedFirst << " " << c.amount;
        EXPECT_TRUE(pool.borrowHooks.empty());
    }
}

TEST(DynamicPoolTest, LoweringTheLimitStopsGrowthButDestroysNothing) {
    NumberPool pool(5);
    pool.PreCache(4);
    pool.SetMaxSize(2);
    EXPECT_EQ(pool.Size(), 4);
    // All four idle instances can still be lent with the limit at 2, because the limit holds back
    // creation and not reuse. The fifth borrow would need a new instance and throws.
    for (int i = 0; i < 4; ++i) pool.Borrow();
    EXPECT_THROW(pool.Borrow(), MaxPoolSizeException);
    EXPECT_TRUE(pool.destroyed.empty());
}

TEST(DynamicPoolTest, ReturningAnInstanceThatIsNotOnLoanIsIgnoredAndLogged) {
    struct Case {
        const char* name;
        int (*misuse)(NumberPool&);  // returns the instance given back wrongly
    };
    const Case cases[] = {
        {"returned twice", [](NumberPool& p) { int a = p.Borrow(); p.Revert(a); p.Revert(a); return a; }},
        {"never borrowed", [](NumberPool& p) { p.Revert(42); return 42; }},
        {"idle, pre-cached", [](NumberPool& p) { p.PreCache(1); p.Revert(1); return 1; }},
    };
    for (const Case& c : cases) {
        Engine::ScopedLogCapture log;
        NumberPool pool(10);
        c.misuse(pool);
        EXPECT_EQ(log.Sink().CountContaining("Revert ignored"), 1u) << c.name;
        // Every borrow now hands out a different instance.
        std::set<int> handedOut;
        // insert reports false for a number already in the set, so an instance queued as idle
        // twice would show up here.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(handedOut.insert(pool.Borrow()).second) << c.name;
        // Only the first, valid Revert of the case returned twice reaches the hook; a refused one
        // does not.
        EXPECT_EQ(pool.revertHooks.size(), std::string(c.name) == "returned twice" ? 1u : 0u) << c.name;
    }
}

TEST(DynamicPoolTest, InstancesThatDiedOnLoanStopCountingAgainstTheLimit) {
    NumberPool pool(2);
    const int a = pool.Borrow();
    const int b = pool.Borrow();
    pool.dead.insert(a);
    // The pool is at its limit of 2, but a is dead and gives up its place. The new instance is 3,
    // and the size stays 2 for b and c.
    const int c = pool.Borrow();
    EXPECT_NE(c, b);
    EXPECT_EQ(pool.Size(), 2);
    EXPECT_THROW(pool.Borrow(), MaxPoolSizeException) << "live instances still count";

    // Returning the dead one later is refused, and it never comes back out.
    Engine::ScopedLogCapture log;
    pool.Revert(a);
    EXPECT_TRUE(log.Contains("Revert ignored"));
    EXPECT_EQ(pool.Size(), 2);
}

TEST(DynamicPoolTest, DeadIdleInstancesAreSkippedAndANewOneWithTheSameIdentityIsBookedOnce) {
    NumberPool pool(3);
    pool.PreCache(2);  // idle 1, 2
    pool.dead.insert(1);
    // The idle order is 1, 2, so this borrow meets the dead 1 first and has to pass over it.
    EXPECT_EQ(pool.Borrow(), 2) << "the dead idle instance is dropped, not handed out";
    pool.reuse = 1;  // the next instance made reuses the dead one's identity
    EXPECT_EQ(pool.Borrow(), 1);
    // The size counts 2 and the new 1, with nothing left over for the dead instance.
    EXPECT_EQ(pool.Size(), 2);

    // A dead idle instance whose identity comes back through PreCache is booked once.
    NumberPool other(3);
    other.PreCache(1);
    other.dead.insert(1);
    other.reuse = 1;
    other.PreCache(1);
    EXPECT_EQ(other.Size(), 1);
    EXPECT_EQ(other.Borrow(), 1);
    // If the dead entry had stayed in the idle queue beside the new one, 1 would be handed out a
    // second time here.
    EXPECT_NE(other.Borrow(), 1);
}

TEST(DynamicPoolTest, DepopulateAllDestroysEverythingAndLogsEachInstanceStillOnLoan) {
    Engine::ScopedLogCapture log;
    NumberPool pool(10);
    pool.PreCache(3);
    const int a = pool.Borrow();
    const int b = pool.Borrow();
    const int c = pool.Borrow();
    pool.Revert(c);
    pool.dead.insert(a);  // died on loan: gone already, nothing to report or destroy
    pool.Borrow();         // c again
    pool.Revert(c);
    pool.DepopulateAll();
    EXPECT_EQ(log.Sink().CountContaining("DepopulateAll called while not all objects were reverted!!!"), 1u);
    EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 1u);
    // a is 1, b is 2 and c is 3. Only b is alive and on loan, which gives the single error, while
    // c is idle and destroyed without one. Comparing as sets leaves the order of destruction open.
    EXPECT_EQ(std::set<int>(pool.destroyed.begin(), pool.destroyed.end()), (std::set<int>{b, c}));
    EXPECT_EQ(pool.Size(), 0);

    NumberPool two(10);
    two.Borrow();
    two.Borrow();
    Engine::ScopedLogCapture log2;
    two.DepopulateAll();
    EXPECT_EQ(log2.Sink().CountContaining("DepopulateAll called while not all objects were reverted!!!"), 2u);
}

}  // namespace
