/*
 * Checks when a timed cache still hands out its value: the value must be present, younger than the
 * lifetime in seconds, and stored no earlier than the last start-up. At moves the clock that
 * stamps and ages entries, and startupTime moves the start-up, so each condition can fail by
 * itself. The keyed cache follows the start-up rule for its entries too.
 */
#include "foundation/game/RuvoTimedDataCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "foundation/game/RuvoKeyedTimedDataCache.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Infrastructure;

namespace {

class TimedDataCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The source captures the fixture, so TearDown has to clear it before the fixture is gone.
        ClientStartupCycle::SetLastStartupTimeSource([this] { return startupTime; });
    }
    void TearDown() override { ClientStartupCycle::SetLastStartupTimeSource(nullptr); }
    // Real time since start follows the manual clock (read live, no frame needed).
    void At(double seconds) { rt.clock.Set(seconds); }

    Engine::Testing::TestRuntime rt;
    double startupTime = 0.0;
};

TEST_F(TimedDataCacheTest, ValueIsCachedWhileYoungerThanTheLifetime) {
    struct Case {
        double age;
        bool cached;
    };
    // The lifetime is an exclusive bound: an age of 299.9 is cached, exactly 300 is not.
    for (const Case& c : {Case{0.0, true}, Case{299.9, true}, Case{300.0, false}, Case{1000.0, false}}) {
        RuvoTimedDataCache<std::string> cache(300);
        At(1000.0);
        cache.SetCache(std::string("cdn properties"));
        EXPECT_EQ(cache.LastCacheTime(), 1000.0);
        At(1000.0 + c.age);
        EXPECT_EQ(cache.IsCached(), c.cached) << "age " << c.age;
        EXPECT_EQ(cache.TryGetCachedValue().has_value(), c.cached);
    }
}

TEST_F(TimedDataCacheTest, ValuesFromAnEarlierStartupCycleAreNotCached) {
    RuvoTimedDataCache<int> cache(300);
    At(10.0);
    cache.SetCache(7);
    At(12.0);
    startupTime = 12.0;  // the application reset ran the start-up chain again
    // The 7 is only 2 s old, but it was stored at 10, before the start-up at 12. The 8 is stored
    // at 12 itself, which counts as the new cycle.
    EXPECT_FALSE(cache.IsCached());
    cache.SetCache(8);
    At(13.0);
    EXPECT_EQ(cache.TryGetCachedValue(), 8);
}

TEST_F(TimedDataCacheTest, EmptyValuesExpiryAndReset) {
    RuvoTimedDataCache<std::shared_ptr<int>> pointers(300);
    At(5.0);
    // A null value is never cached, yet storing it still stamps the time.
    pointers.SetCache(nullptr);
    EXPECT_FALSE(pointers.IsCached());
    EXPECT_EQ(pointers.LastCacheTime(), 5.0);
    RuvoTimedDataCache<int> values(300);
    values.SetCache(std::nullopt);
    EXPECT_FALSE(values.IsCached());

    values.SetCache(1);
    // The 1 was stored at 5, so it is now 395 s old.
    At(400.0);
    EXPECT_EQ(values.TryGetCachedValue(), std::nullopt);  // expired, still held
    values.SetCache(2);
    EXPECT_EQ(values.TryGetCachedValue(), 2);
    values.Reset();
    EXPECT_FALSE(values.IsCached());
    EXPECT_EQ(values.LastCacheTime(), 0.0);
}

TEST_F(TimedDataCacheTest, KeyedCacheKeepsOneEntryPerKey) {
    // The lifetime is so long that only the start-up time can end an entry here.
    RuvoKeyedTimedDataCache<std::string, int> cache(1000000000);
    EXPECT_FALSE(cache.IsCached("settings"));
    EXPECT_EQ(cache.TryGetCachedValue("settings"), std::nullopt);
    At(3.0);
    cache.SetCache("settings", 1);
    cache.SetCache("prices", 2);
    At(50.0);
    EXPECT_EQ(cache.TryGetCachedValue("settings"), 1);
    EXPECT_EQ(cache.TryGetCachedValue("prices"), 2);
    startupTime = 40.0;
    EXPECT_FALSE(cache.IsCached("settings"));
    cache.SetCache("settings", 3);
    EXPECT_EQ(cache.TryGetCachedValue("settings"), 3);
    cache.Reset();
    EXPECT_FALSE(cache.IsCached("settings"));
}

}  // namespace
