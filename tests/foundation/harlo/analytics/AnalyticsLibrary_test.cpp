/*
 * Exercises the analytics managers from the outside: a group that fans calls out to its members, a
 * debug manager that writes to the log, a Mixpanel manager that converts values to JSON for a
 * client library, and a wrapper that flushes on a timer. Recording fakes stand at the two ends,
 * one in place of a manager and one in place of the client library, so the tests compare plain
 * lists of calls. Attribute maps travel through the managers by pointer, which lets managers add
 * entries that the caller and later members can see.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/analytics/AnalyticManagerGroup.h"
#include "foundation/harlo/analytics/AnalyticsEvent.h"
#include "foundation/harlo/analytics/AutoFlushAnalyticsManager.h"
#include "foundation/harlo/analytics/DebugAnalyticsManager.h"
#include "foundation/harlo/analytics/MixPanelAnalyticsManager.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

using namespace Harlo::Analytics;
using Harlo::Analytics::DebugManager::DebugAnalyticsManager;
using Harlo::Analytics::MixPanelManager::MixPanelAnalyticsManager;

namespace {

// Builds a UTC time from ordinary calendar numbers. std::tm counts years from 1900 and months from
// 0, so 2026 and 12 are stored as 126 and 11. timegm ignores the local time zone, which keeps the
// expected texts the same on any machine.
AnalyticsDateTime At(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return {std::chrono::system_clock::from_time_t(timegm(&tm))};
}

// A manager that records calls and supports what it is told to.
class Recorder final : public IAnalyticsManager {
public:
    // The call list is borrowed and must outlive the recorder. Several recorders may share one
    // list, which then shows the order of calls across them; the name prefix tells them apart.
    Recorder(std::string name, bool supportsAll, std::vector<std::string>* calls)
        : _name(std::move(name)), _all(supportsAll), _calls(calls) {}
    void Initialize() override { Note("Initialize"); }
    void Identify(const std::string& id) override { Note("Identify " + id); }
    void Set(const std::string& a, const AnalyticsValue&) override { Note("Set " + a); }
    void TrackEvent(const std::string& e) override {
        // The call is noted before the throw, so a failing call still shows up in the list.
        Note("Track " + e);
        if (throws) throw std::runtime_error("boom");
    }
    // Only the event name is kept; the different prefix shows which overload was reached.
    void TrackEvent(const std::string& e, AttributeMap*) override { Note("TrackWith " + e); }
    void SetTrackingAttribute(const std::string& n, const AnalyticsValue&) override { Note("Global " + n); }
    void Flush() override { Note("Flush"); }
    // None is refused even by a recorder that supports everything else.
    bool SupportsFeature(AnalyticsFeatureType f) override { return _all && f != AnalyticsFeatureType::None; }
    bool throws = false;

private:
    void Note(const std::string& what) { _calls->push_back(_name + ": " + what); }
    std::string _name;
    bool _all;
    std::vector<std::string>* _calls;
};

// Records what reaches the client library.
class FakeLibrary final : public Engine::Platform::IProductAnalytics {
public:
    void Identify(const std::string& id) override { calls.push_back("identify " + id); }
    // Values are stored as dumped JSON text, so a test sees the exact number form, such as 1.0
    // rather than 1.
    void SetProfileProperty(const std::string& n, const nlohmann::json& v) override {
        calls.push_back("set " + n + "=" + v.dump());
    }
    void RegisterProperty(const std::string& n, const nlohmann::json& v) override {
        calls.push_back("register " + n + "=" + v.dump());
    }
    void Track(const std::string& e, const nlohmann::json& p) override { calls.push_back("track " + e + " " + p.dump()); }
    void Flush() override { calls.push_back("flush"); }
    std::vector<std::string> calls;
};

class FixedTimeDebug final : public DebugAnalyticsManager {
protected:
    // A fixed clock lets the tests compare whole log lines, timestamp included.
    AnalyticsDateTime GetCurrentTime() override { return At(2026, 12, 18, 9, 12, 7); }
};

class FixedTimeMixPanel final : public MixPanelAnalyticsManager {
public:
    using MixPanelAnalyticsManager::MixPanelAnalyticsManager;

protected:
    AnalyticsDateTime GetCurrentTime() override { return At(2026, 12, 18, 9, 12, 7); }
};

TEST(AnalyticsFeatureTest, ConcreteManagersSupportOneToThirteenNotNone) {
    auto lib = std::make_shared<FakeLibrary>();
    DebugAnalyticsManager debug;
    MixPanelAnalyticsManager mix(BaseAnalyticsManager::AutoTimestampModeType::AutomaticallyTimestamp, lib);
    EXPECT_FALSE(debug.SupportsFeature(AnalyticsFeatureType::None));
    EXPECT_FALSE(mix.SupportsFeature(AnalyticsFeatureType::None));
    for (int f = 1; f <= 13; ++f) {
        EXPECT_TRUE(debug.SupportsFeature(AnalyticsFeatureType(f))) << f;
        EXPECT_TRUE(mix.SupportsFeature(AnalyticsFeatureType(f))) << f;
    }
}

TEST(AnalyticManagerGroupTest, StrictCallsAllOrNoneLooseCallsSupporters) {
    struct Case {
        bool strict;
        bool secondSupports;
        std::vector<std::string> calls;
        bool fails;
    };
    // In the second row the strict group calls nobody, not even "a", which does support the
    // operation. The loose group in the third row skips "b" and succeeds.
    const std::vector<Case> cases = {
        {true, true, {"a: Track X", "b: Track X"}, false},
        {true, false, {}, true},
        {false, false, {"a: Track X"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> calls;
        // Both recorders write to one list, so the comparison also fixes the order: members run in
        // the order they were given.
        AnalyticManagerGroup group(c.strict, {std::make_shared<Recorder>("a", true, &calls),
                                              std::make_shared<Recorder>("b", c.secondSupports, &calls)});
        if (c.fails) {
            try {
                group.TrackEvent("X");
                ADD_FAILURE() << "expected a not-implemented error";
            } catch (const NotImplementedError& e) {
                // The message ends with the name of the missing feature, here the one behind an
                // event without attributes.
                EXPECT_STREQ(e.what(), "No Analytic managers in this group support operation: NamedEvents");
            }
        } else {
            group.TrackEvent("X");
        }
        EXPECT_EQ(calls, c.calls) << "strict " << c.strict << " second " << c.secondSupports;
    }
}

// Initialize and Flush need no supporting member, so they pass on an empty group. The other calls
// tested here throw when nobody supports them, and strictness makes no difference.
TEST(AnalyticManagerGroupTest, EmptyGroupInitializesAndFlushesButFailsTheRest) {
    for (bool strict : {true, false}) {
        AnalyticManagerGroup group(strict, {});
        group.Initialize();
        group.Flush();
        EXPECT_FALSE(group.SupportsFeature(AnalyticsFeatureType::NamedEvents));
        EXPECT_THROW(group.Identify("p"), NotImplementedError);
        EXPECT_THROW(group.Set("k", 1), NotImplementedError);
        EXPECT_THROW(group.SetTrackingAttribute("k", 1), NotImplementedError);
        AttributeMap map;
        try {
            group.TrackEvent("X", &map);
            ADD_FAILURE();
        } catch (const NotImplementedError& e) {
            EXPECT_THAT(e.what(), testing::EndsWith("NamedEventsWithNamedAttributes"));
        }
    }
}

TEST(AnalyticManagerGroupTest, AMemberErrorStopsThePass) {
    std::vector<std::string> calls;
    auto a = std::make_shared<Recorder>("a", true, &calls);
    a->throws = true;
    // The group is loose and both members support the event, so the missing call to "b" can only
    // come from the exception. It reaches the caller with its own type instead of being turned
    // into a NotImplementedError.
    AnalyticManagerGroup group(false, {a, std::make_shared<Recorder>("b", true, &calls)});
    EXPECT_THROW(group.TrackEvent("X"), std::runtime_error);
    EXPECT_EQ(calls, std::vector<std::string>{"a: Track X"});
}

TEST(AnalyticsTimestampTest, GroupedEventCollectsEachMembersTimestampInTheCallersMap) {
    auto lib = std::make_shared<FakeLibrary>();
    auto debug = std::make_shared<FixedTimeDebug>();
    auto mix = std::make_shared<FixedTimeMixPanel>(BaseAnalyticsManager::AutoTimestampModeType::AutomaticallyTimestamp, lib);
    AnalyticManagerGroup group({debug, mix});
    group.Initialize();
    AttributeMap map;
    map.Set("k", 1);
    group.TrackEvent("E", &map);
    // One entry from the caller plus one per manager: the debug manager adds "timestamp" and the
    // Mixpanel manager adds "time".
    ASSERT_EQ(map.Size(), 3u);
    EXPECT_TRUE(map.Contains("timestamp"));
    EXPECT_TRUE(map.Contains("time"));
    // Initialize sent nothing to the client library, so the event is its first call.
    ASSERT_EQ(lib->calls.size(), 1u);
    // The debug manager ran first, so its "timestamp" was already in the shared map and goes out
    // with the event. The integer 1 is sent as 1.0, and the JSON object sorts its keys, whatever
    // order they were added in.
    EXPECT_EQ(lib->calls[0], R"(track E {"k":1.0,"time":"2026-18-12T09:12:07","timestamp":"2026-18-12T09:12:07"})");

    // A map that already carries "time" keeps it.
    AttributeMap own;
    own.Set("time", "mine");
    mix->TrackEvent("F", &own);
    EXPECT_EQ(lib->calls.back(), R"(track F {"time":"mine"})");
}

TEST(MixPanelConversionTest, ValuesConvertOrAreRefused) {
    AttributeMap nested;
    nested.Set("n", int32_t(2));
    struct Case {
        AnalyticsValue value;
        std::string json;  // "" = refused
    };
    // Integers and floats all become JSON floating-point numbers; 2^40 is still exact in a double.
    // Lists and maps convert element by element. A double is refused although a float is accepted,
    // and so is a value that holds nothing.
    const std::vector<Case> cases = {
        {At(2026, 1, 3, 4, 5, 6), R"("2026-03-01T04:05:06")"},
        {int32_t(-7), "-7.0"},
        {1.5f, "1.5"},
        {true, "true"},
        {"text", R"("text")"},
        {int64_t(1) << 40, "1099511627776.0"},
        {AnalyticsList{"a", "b"}, R"(["a","b"])"},
        {nested, R"({"n":2.0})"},
        {2.5, ""},
        {AnalyticsValue(), ""},
    };
    for (const auto& c : cases) {
        if (c.json.empty()) {
            try {
                MixPanelAnalyticsManager::ObjectToValue(c.value);
                ADD_FAILURE() << c.value.KindName();
            } catch (const NotSupportedError& e) {
                EXPECT_THAT(e.what(), testing::StartsWith("Type is not supported by mixpanel: "));
            }
        } else {
            EXPECT_EQ(MixPanelAnalyticsManager::ObjectToValue(c.value).dump(), c.json) << c.value.KindName();
        }
    }
}

TEST(MixPanelConversionTest, ARefusedAttributeSendsNothing) {
    auto lib = std::make_shared<FakeLibrary>();
    MixPanelAnalyticsManager mix(BaseAnalyticsManager::AutoTimestampModeType::DontAutomaticallyTimestamp, lib);
    AttributeMap map;
    map.Set("ok", 1);
    // The literal 2.0 is a double, a kind the conversion refuses, while the entry before it
    // converts without trouble. The empty call list below shows that conversion finishes for the
    // whole map before anything is sent.
    map.Set("bad", 2.0);
    // The manager lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // group is declared later and is therefore destroyed first.
    AnalyticManagerGroup group({std::shared_ptr<IAnalyticsManager>(&mix, [](IAnalyticsManager*) {})});
    EXPECT_THROW(group.TrackEvent("E", &map), NotSupportedError);
    EXPECT_TRUE(lib->calls.empty());
}

TEST(AttributeMapTextTest, TextForms) {
    AttributeMap empty;
    EXPECT_EQ(MapToText(empty), "");
    // A null map gives the same text as an empty one.
    EXPECT_EQ(MapToText(nullptr), "");
    AttributeMap one;
    one.Set("a", 1);
    EXPECT_EQ(MapToText(one), "a=1");
    one.Set("b", 2);
    one.Set("a", 3);  // replaced in place
    EXPECT_EQ(MapToText(one), "a=3, b=2");
}

// Captures log output on top of the preference folder fixture. The sink is added after the base
// setup and removed before the base teardown, so it sees only what is logged between the two.
class DebugManagerTest : public FoundationTesting::PrefsFolderTest {
protected:
    void SetUp() override {
        PrefsFolderTest::SetUp();
        Engine::Log::AddSink(sink);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(sink);
        PrefsFolderTest::TearDown();
    }
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

TEST_F(DebugManagerTest, LogsEventsWithTimestampThenGlobals) {
    FixedTimeDebug debug;
    debug.Initialize();
    debug.TrackEvent("X");
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Info,
                                         "DebugAnalyticsManager: EVENT: X PROPS:timestamp=12/18/2026 9:12:07 AM"));
    // Tracking attributes are applied over the event's own map: "k" changes from "own" to "g" but
    // keeps its first place, because setting an existing key replaces its value without moving it.
    debug.SetTrackingAttribute("k", "g");
    AttributeMap map;
    map.Set("k", "own");
    map.Set("m", 1);
    debug.TrackEvent("Y", &map);
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Info,
                                         "DebugAnalyticsManager: EVENT: Y PROPS:k=g, m=1, timestamp=12/18/2026 9:12:07 AM"));
}

TEST_F(DebugManagerTest, IdentifyReadsTheAccountsStoredAttributes) {
    // The account id is part of the preference key, so each account has its own stored JSON
    // object.
    Engine::PlayerPrefs::SetString("Harlo.Analytics.DebugManager,id=p1", R"({"level": 3})");
    DebugAnalyticsManager debug;
    // There are no account attributes to change before Identify has loaded them, so Set throws.
    EXPECT_THROW(debug.Set("a", 1), std::logic_error);
    debug.Identify("p1");
    debug.Set("name", "Ann");
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Info, "DebugAnalyticsManager: Identifying as p1"));
    // The line shows the whole map after the change, with the stored "level" ahead of the new
    // "name".
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Info, "DebugAnalyticsManager: SET: name: level=3, name=Ann"));
    debug.Flush();
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Info, "DebugAnalyticsManager: Flush! level=3, name=Ann"));
    // Set never writes the preference back.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("Harlo.Analytics.DebugManager,id=p1", ""), R"({"level": 3})");

    Engine::PlayerPrefs::SetString("Harlo.Analytics.DebugManager,id=p2", "[1]");
    // The stored text is valid JSON but an array, and attributes can only be loaded from an
    // object.
    EXPECT_ANY_THROW(debug.Identify("p2"));
}

TEST_F(DebugManagerTest, EventsTrackedTwiceKeepTheLastValueAndUnsetEventsSendNameOnly) {
    std::vector<std::string> calls;
    Recorder rec("r", true, &calls);
    AnalyticsEvent e("E");
    e.Track("k", 1).Track("k", 2);
    // An event with tracked data goes through the overload that takes a map; the plain event below
    // has none and uses the one that takes just a name.
    e.Send(rec);
    ASSERT_TRUE(e.Data());
    EXPECT_EQ(*e.Data()->Find("k"), AnalyticsValue(2));
    AnalyticsEvent plain("P");
    plain.Send(rec);
    EXPECT_EQ(calls, (std::vector<std::string>{"r: TrackWith E", "r: Track P"}));

    // With the default manager cleared, Send without an argument logs an error and returns instead
    // of throwing.
    BaseAnalyticsEvent::SetDefaultAnalyticsManager(nullptr);
    AnalyticsEvent("Q").Send();
    EXPECT_TRUE(Engine::Testing::HasLine(
        *sink, Engine::LogLevel::Error,
        "Please set Harlo.Analytics.BaseAnalyticsEvent.SetDefaultAnalyticsManager before calling Send()"));
}

TEST(AutoFlushAnalyticsManagerTest, FlushesEveryPeriodOfGameTimeFromAHiddenPersistentRunner) {
    Engine::Testing::TestRuntime runtime;
    std::vector<std::string> calls;
    auto inner = std::make_shared<Recorder>("r", true, &calls);
    // A period of half a second is refused at construction, while the one second used below is
    // accepted.
    EXPECT_THROW(AutoFlushAnalyticsManager(inner, 0.5f), NotSupportedError);
    AutoFlushAnalyticsManager manager(inner, 1.0f);
    auto* runner = &manager.Runner()->GetGameObject();
    EXPECT_EQ(runner->Name(), "AutoflushAnalyticsManager");
    EXPECT_EQ(runner->Flags(), Engine::HideFlags::HideAndDontSave);
    manager.Initialize();
    // 55 frames make 0.92 s. The next 10 reach 1.08 s and bring the first flush, and 120 more
    // reach 3.08 s, for three in total.
    runtime.StepFrames(55, 1.0 / 60.0);  // under one second
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r: Flush"), 0);
    runtime.StepFrames(10, 1.0 / 60.0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r: Flush"), 1);
    runtime.StepFrames(120, 1.0 / 60.0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r: Flush"), 3);
    // Initialize is passed on to the wrapped manager ahead of the first flush.
    EXPECT_EQ(calls.front(), "r: Initialize");
}

TEST(AutoFlushAnalyticsManagerTest, ARunnerEndsWithItsManagerWhileAReplacementFlushesOn) {
    Engine::Testing::TestRuntime runtime;
    std::vector<std::string> calls;
    auto inner = std::make_shared<Recorder>("r", true, &calls);
    auto first = std::make_shared<AutoFlushAnalyticsManager>(inner, 1.0f);
    first->Initialize();
    // A handle can still be asked about its object after destruction, which a raw pointer could
    // not.
    Engine::Handle<Engine::Component> firstRunner(first->Runner());
    first.reset();  // its routine would flush a freed manager
    AutoFlushAnalyticsManager second(inner, 1.0f);
    second.Initialize();
    // 70 frames make 1.17 s, enough for one flush. Both wrappers share the same inner manager, so
    // a surviving first runner would raise the count to two.
    runtime.StepFrames(70, 1.0 / 60.0);
    EXPECT_TRUE(firstRunner.IsDestroyed());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r: Flush"), 1);
}

}  // namespace
