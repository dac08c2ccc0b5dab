/*
 * Exercises a log of timestamped entries that answers a lookup with a stored entry or with one
 * interpolated between two neighbours. A small sample type marks interpolated results, so the
 * tests can tell which of the two they received. Failed lookups and appends are compared by their
 * exact message.
 */
#include "foundation/pemrik/interpolation/InterpolationLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Pemrik::Networking::Client::Interpolation;

namespace {

struct Sample : ITimestamped {
    float time = 0.0f;
    float value = 0.0f;
    bool interpolated = false;
    Sample(float t, float v, bool i = false) : time(t), value(v), interpolated(i) {}
    float TimeStamp() const override { return time; }
};

class SampleLog : public InterpolationLog<Sample> {
protected:
    // Setting the flag to true here is what separates a computed sample from a stored one. At time
    // 1.25 between 1 and 2 the progress is 0.25, so values 10 and 20 give 12.5.
    Sample Lerp(const Sample& source, const Sample& target, float progress) const override {
        return Sample(source.time + (target.time - source.time) * progress,
                      source.value + (target.value - source.value) * progress, true);
    }
};

// Returns a fixed text when nothing is thrown, so a missing failure shows up as a readable
// mismatch.
std::string FailureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(InterpolationLogTest, EntriesBetweenAndAtStoredTimes) {
    SampleLog log;
    log.AppendEntry(Sample(1.0f, 10.0f));
    log.AppendEntry(Sample(2.0f, 20.0f));
    struct Case {
        float at;
        float value;
        bool interpolated;
    };
    // Time 3 lies past the last entry and returns that entry unchanged: the log does not
    // extrapolate.
    for (const Case& c : {Case{1.5f, 15.0f, true}, Case{2.0f, 20.0f, false}, Case{3.0f, 20.0f, false},
                          Case{1.0f, 10.0f, false}, Case{1.25f, 12.5f, true}}) {
        const Sample s = log.GetEntry(c.at);
        EXPECT_FLOAT_EQ(s.value, c.value) << c.at;
        EXPECT_EQ(s.interpolated, c.interpolated) << c.at;
    }
    EXPECT_EQ(FailureOf([&] { log.GetEntry(0.5f); }), "There are no log entries prior to or at timestamp 0.5");
    // The search is strictly later than the given time, so an entry exactly at 2 does not count.
    EXPECT_EQ(FailureOf([&] { log.GetPostTo(2.0f, 0); }), "There are no log entries after timestamp 2");
}

TEST(InterpolationLogTest, EqualTimesAreAcceptedAndEarlierOnesRefused) {
    SampleLog log;
    log.AppendEntry(Sample(2.0f, 1.0f));
    log.AppendEntry(Sample(2.0f, 2.0f));
    EXPECT_EQ(log.Count(), 2u);
    // The refused entry leaves the log as it was, as the unchanged count shows.
    EXPECT_EQ(FailureOf([&] { log.AppendEntry(Sample(1.5f, 0.0f)); }),
              "Cannot append to log an entry that has a timestamp prior to the oldest entry.");
    EXPECT_EQ(log.Count(), 2u);
    int index = -1;
    // With two entries at time 2 the lookup picks the one appended first, and index receives its
    // position.
    EXPECT_FLOAT_EQ(log.GetExactOrPriorTo(2.0f, index).value, 1.0f) << "the first entry at that time";
    EXPECT_EQ(index, 0);
}

TEST(InterpolationLogTest, AnEmptyLogFailsEveryLookup) {
    SampleLog log;
    int index = 0;
    const std::string empty = "Log is empty, cannot get entries";
    EXPECT_EQ(FailureOf([&] { log.GetEntry(1.0f); }), empty);
    EXPECT_EQ(FailureOf([&] { log.GetExactOrPriorTo(1.0f, index); }), empty);
    EXPECT_EQ(FailureOf([&] { log.GetPostTo(1.0f, 0); }), empty);
    EXPECT_EQ(FailureOf([&] { log.EarliestTimestamp(); }), empty);
    EXPECT_EQ(FailureOf([&] { log.LatestTimestamp(); }), empty);
    // Clear must bring back the same failure as a log that was never filled.
    log.AppendEntry(Sample(1.0f, 1.0f));
    log.Clear();
    EXPECT_EQ(FailureOf([&] { log.GetEntry(1.0f); }), empty);
}

}  // namespace
