/*
 * Checks the text helpers and the countdown that SetTimer writes into a text component. The
 * countdown shows its first text inside the call and the later ones as frames pass, so the tests
 * step the clock in half seconds and compare the list of recorded texts. Humanized times can name
 * a weekday, which makes them depend on the clock and the time zone; HumanizedTimeTest fixes the
 * zone for that reason.
 */
#include "foundation/game/TextUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "foundation/game/CoroutineService.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Utilities::TextUtils;

namespace {

TEST(TextUtilsTest, Ordinals) {
    // 11, 12, 13, 111 and 112 take "th" in spite of their last digit, while zero and negative
    // numbers get no suffix.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "st"},  {21, "st"}, {101, "st"}, {2, "nd"},  {22, "nd"},  {3, "rd"}, {23, "rd"}, {4, "th"},
        {11, "th"}, {12, "th"}, {13, "th"},  {111, "th"}, {112, "th"}, {20, "th"}, {0, ""},   {-5, ""},
    };
    for (const auto& [number, suffix] : cases) EXPECT_EQ(TextUtils::GetOrdinal(number), suffix) << number;
}

class HumanizedTimeTest : public ::testing::Test {
protected:
    // Day names follow the local time zone: pin it. The test clock starts on a Saturday, 07:00 UTC.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied at once, since setenv may invalidate the pointer from getenv. The optional keeps
        // an unset variable apart from an empty one, so TearDown can restore either state.
        _previousTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // The C library picks up the changed TZ here.
        tzset();
    }
    void TearDown() override {
        if (_previousTz)
            setenv("TZ", _previousTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    Testing::TestRuntime rt;

private:
    std::optional<std::string> _previousTz;
};

TEST_F(HumanizedTimeTest, TextForEachRange) {
    const std::string in = "<color=#FFFFFF>in</color> ";
    // Counts are cut, not rounded: 119 s is 1 minute and 3599 s is 59 minutes. From one day up to
    // a week the text is the target's weekday: 6.5 days after Saturday 07:00 is Friday 19:00, and
    // 604799 s ends one second before the next Saturday 07:00.
    const std::vector<std::pair<double, std::string>> cases = {
        {-30.0, "<color=#FFFFFF>now</color>"},
        {59.9, "<color=#FFFFFF>now</color>"},
        {60.0, in + "<color=#FFFFFF>1 minute</color>"},
        {119.0, in + "<color=#FFFFFF>1 minute</color>"},
        {120.0, in + "<color=#FFFFFF>2 minutes</color>"},
        {3599.0, in + "<color=#FFFFFF>59 minutes</color>"},
        {3600.0, in + "<color=#FFFFFF>1 hour</color>"},
        {86399.0, in + "<color=#FFFFFF>23 hours</color>"},
        {86400.0, "<color=#FFFFFF>Sunday</color>"},
        {86400.0 * 6.5, "<color=#FFFFFF>Friday</color>"},
        {604799.0, "<color=#FFFFFF>Saturday</color>"},
        {604800.0, in + "<color=#FFFFFF>1 week</color>"},
        {2 * 604800.0, in + "<color=#FFFFFF>2 weeks</color>"},
    };
    for (const auto& [delta, text] : cases) {
        EXPECT_EQ(TextUtils::GetHumanizedTimeString(delta), text) << delta;
        // The float overload must agree; none of these values crosses a limit when rounded to
        // float.
        EXPECT_EQ(TextUtils::GetHumanizedTimeString(static_cast<float>(delta)), text) << delta;
    }
    EXPECT_EQ(TextUtils::GetHumanizedTimeString(7200, false, TextUtils::YELLOW_HEX, "00FF00"),
              "<color=#FFFF00>in</color> <color=#00FF00>2 hours</color>");
    // Capitalising upper-cases the first character of the whole text, which is a tag.
    EXPECT_EQ(TextUtils::GetHumanizedTimeString(10, true, "ff0000", "ff0000"), "<color=#ff0000>now</color>");
}

TEST(TextUtilsTest, FirstCharToUpper) {
    EXPECT_EQ(TextUtils::FirstCharToUpper("road"), "Road");
    EXPECT_EQ(TextUtils::FirstCharToUpper(std::string("9 lives")), "9 lives");
    // Caught by hand because the message matters: an empty string and a null pointer are both
    // invalid arguments but report different texts.
    try {
        TextUtils::FirstCharToUpper("");
        FAIL() << "expected a failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "input cannot be empty");
    }
    try {
        TextUtils::FirstCharToUpper(static_cast<const char*>(nullptr));
        FAIL() << "expected a failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "input");
    }
}

TEST(TextUtilsTest, DictionaryToStringDebug) {
    const std::map<std::string, int> dictionary{{"gems", 5}, {"coins", 12}};
    // std::map iterates in key order, so coins comes before gems whatever the order of insertion.
    EXPECT_EQ(TextUtils::DictionaryToStringDebug(dictionary), "Dictionary contents: {coins=12, gems=5}");
    EXPECT_EQ(TextUtils::DictionaryToStringDebug(std::map<int, bool>{}), "Dictionary contents: {}");
}

// ---- countdown ----

struct FakeText : Component {
    // Keeps each text in order, so a test can tell how often the label was written and not only
    // what it shows last.
    std::vector<std::string> shown;
    void SetText(const std::string& text) { shown.push_back(text); }
};

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The countdown goes on over later frames, so a service is in place before any timer is
        // set.
        GameObject::Create("Services")->AddComponent<CoroutineService>();
        text = GameObject::Create("Label")->AddComponent<FakeText>();
    }
    // Targets are relative to the engine's wall clock; a negative offset gives one that has
    // already passed.
    std::chrono::system_clock::time_point In(std::chrono::seconds s) { return Time::WallNow() + s; }

    Testing::TestRuntime rt;
    FakeText* text = nullptr;
    int completions = 0;
    std::function<void()> onComplete = [this] { ++completions; };
};

TEST_F(CountdownTest, PastTargetShowsThePhraseAtOnceAfterTheCompletion) {
    std::vector<std::string> order;
    TextUtils::SetTimer(text, In(std::chrono::seconds(-5)), std::string("EXPIRED"), "EXPIRES IN {0}", [&] {
        order.push_back("complete");
        // The label is still empty here, which proves that the completion runs before the phrase
        // is shown.
        EXPECT_TRUE(text->shown.empty());
    });
    EXPECT_EQ(text->shown, std::vector<std::string>{"EXPIRED"});
    // An offset of zero already counts as reached.
    TextUtils::SetTimer(text, In(std::chrono::seconds(0)));
    EXPECT_EQ(text->shown.back(), "");  // no phrase
    EXPECT_EQ(order, std::vector<std::string>{"complete"});
}

TEST_F(CountdownTest, ShowsHoursMinutesAndSecondsBelowOneDayEverySecond) {
    using namespace std::chrono;
    TextUtils::SetTimer(text, In(hours(26) + minutes(3) + seconds(4)), std::string("EXPIRED"), "EXPIRES IN {0}", onComplete);
    // Whole days are dropped from the display: 26 hours show as 02.
    EXPECT_EQ(text->shown, std::vector<std::string>{"EXPIRES IN 02:03:04"});
    rt.StepFrames(3, 0.5);  // 1.5 s
    // Three half-second frames pass only one full second, so only one text is added.
    EXPECT_EQ(text->shown, (std::vector<std::string>{"EXPIRES IN 02:03:04", "EXPIRES IN 02:03:03"}));
}

TEST_F(CountdownTest, EndsWithThePhraseWhenTheTimeIsReached) {
    TextUtils::SetTimer(text, In(std::chrono::seconds(2)), std::string("EXPIRED"), "{0}", onComplete);
    // The frames run 4 s, twice the countdown. The phrase takes the place of 00:00:00, and the
    // completion runs once even though frames go on.
    rt.StepFrames(8, 0.5);
    EXPECT_EQ(text->shown, (std::vector<std::string>{"00:00:02", "00:00:01", "EXPIRED"}));
    EXPECT_EQ(completions, 1);
}

TEST_F(CountdownTest, DestroyedTextEndsItWithoutCompletion) {
    TextUtils::SetTimer(text, In(std::chrono::seconds(2)), std::string("EXPIRED"), "{0}", onComplete);
    // Only the component is destroyed, not its object; the countdown must stop without calling the
    // completion, even past the target time.
    Destroy(text);
    rt.StepFrames(8, 0.5);
    EXPECT_EQ(completions, 0);
}

TEST_F(CountdownTest, PausedGameTimeStopsTheText) {
    TextUtils::SetTimer(text, In(std::chrono::seconds(10)), std::nullopt, "{0}", onComplete);
    // At time scale 0 the wait between texts makes no progress, however many frames run. Back at
    // scale 1, one second of frames brings exactly one more text.
    Time::SetTimeScale(0.0f);
    rt.StepFrames(20, 0.5);
    EXPECT_EQ(text->shown.size(), 1u);
    Time::SetTimeScale(1.0f);
    rt.StepFrames(2, 0.5);
    EXPECT_EQ(text->shown.size(), 2u);
}

}  // namespace
