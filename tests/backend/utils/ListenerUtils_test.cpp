/*
 * Registers listeners, dispatches to them by interface type and checks who was called, in which
 * order and what was logged. Listeners append to one shared vector when they run, and most tests
 * compare that vector with the expected sequence. Two kinds of listener take part: plain objects,
 * which have to be registered by pointer, and components, which a dispatch finds in the scene by
 * itself. The fixture keeps a test runtime alive around each of its tests and unregisters the
 * plain objects it made before they are destroyed.
 */
#include "backend/utils/ListenerUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using Harlo::Quindle::QuindleUtils;
using Harlo::Quindle::Utils::ListenerUtils;

namespace {

// Shared by the listeners of this file. SetUp empties it, so its content is the call order of one
// fixture test.
std::vector<std::string> calls;

struct IPing {
    virtual ~IPing() = default;
    virtual void Ping() = 0;
};
struct IPong {
    virtual ~IPong() = default;
    virtual void Pong() = 0;
};
// Reaches IPing through another interface.
struct ILoudPing : IPing {};

// Implements two interfaces, so one registration can be reached by two dispatches. The suffix
// tells them apart: "p" is a Ping, "p pong" a Pong.
struct PlainListener : IPing, IPong {
    explicit PlainListener(std::string n) : name(std::move(n)) {}
    std::string name;
    bool fail = false;
    void Ping() override {
        // Recorded before the throw, so a failing listener still shows up in the call order.
        calls.push_back(name);
        if (fail) throw std::runtime_error("boom");
    }
    void Pong() override { calls.push_back(name + " pong"); }
};

struct LoudListener : ILoudPing {
    void Ping() override { calls.push_back("loud"); }
};

struct PingComponent : Component, IPing {
    std::string name;
    bool fail = false;
    void Ping() override {
        calls.push_back(name);
        if (fail) throw std::runtime_error("scene boom");
    }
};
struct Unrelated : Component {};

class ListenerUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // GoogleTest runs this before the fixture's members are destroyed, so the pointers in
    // registered still point to live listeners here.
    void TearDown() override {
        for (auto* p : registered) ListenerUtils::Unregister(p);
    }
    // The vector holds unique_ptrs, so growing it moves the pointers and not the listeners: a
    // pointer returned earlier stays valid until the test ends.
    PlainListener* Plain(const std::string& name) {
        owned.push_back(std::make_unique<PlainListener>(name));
        ListenerUtils::Register(owned.back().get());
        registered.push_back(owned.back().get());
        return owned.back().get();
    }
    PingComponent* Comp(GameObject* go, const std::string& name) {
        auto* c = go->AddComponent<PingComponent>();
        c->name = name;
        return c;
    }
    static void Ping() {
        ListenerUtils::ExecuteListener<IPing>([](IPing& l) { l.Ping(); });
    }

    // Declared first, so it is built before the other members and destroyed after them.
    Testing::TestRuntime rt;
    std::vector<std::unique_ptr<PlainListener>> owned;
    std::vector<PlainListener*> registered;
};

TEST_F(ListenerUtilsTest, RegisteredObjectsComeFirstThenSceneObjectsOnceEachInComponentOrder) {
    GameObject* first = GameObject::Create("First");
    first->AddComponent<Unrelated>();
    GameObject* second = GameObject::Create("Second");
    Comp(second, "second.a");
    Comp(first, "first.a");  // created after second's: first still comes first, by its Unrelated
    Comp(first, "first.b");
    GameObject* hidden = GameObject::Create("Hidden");
    Comp(hidden, "hidden");
    // The child created below is itself never switched off. It is left out of the expected calls
    // because its parent is inactive.
    hidden->SetActive(false);
    GameObject* hiddenChild = GameObject::Create("HiddenChild", hidden);
    Comp(hiddenChild, "hidden child");
    PingComponent* disabled = Comp(second, "second.disabled");
    disabled->SetEnabled(false);  // a disabled component of an active object still listens
    // Registered last of all and still expected first: the phase decides here, not the time of
    // creation.
    Plain("plain");

    Ping();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"plain", "first.a", "first.b", "second.a", "second.disabled"}));
}

TEST_F(ListenerUtilsTest, TheObjectIsFoundThroughItsFirstComponent) {
    ScopedLogCapture log;
    Log::SetMinLevel(LogLevel::Debug);
    // The "found" lines need this switch as well as the Debug minimum level set above.
    QuindleUtils::LogDebug = true;
    GameObject* root = GameObject::Create("Root");
    auto* unrelated = root->AddComponent<Unrelated>();
    Comp(root, "root");
    Ping();
    const std::string scene = root->SceneName();
    // The ID in the line is that of Unrelated, the object's first component, although the listener
    // is the second one.
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "SceneObject Listener found " + scene + ":Root ID: " +
                                                  std::to_string(unrelated->InstanceId()) + " IPing"));
}

// An interface that this file never dispatches nor counts: the registry cannot know it.
struct INeverDispatched {
    virtual ~INeverDispatched() = default;
};
struct Both : IPing, INeverDispatched {
    void Ping() override {}
};

TEST_F(ListenerUtilsTest, RegisterLogsEveryDispatchedInterfaceAtOnce) {
    // IPong is only dispatched further down in this file; it is known from the start anyway.
    ScopedLogCapture log;
    // This listener lives on the stack and is not in the fixture's registered list, so the test
    // has to unregister it itself before it goes out of scope.
    PlainListener p("p");
    ListenerUtils::Register(&p);
    EXPECT_EQ(log.Sink().CountContaining("Registering handler for interface IPing, object: PlainListener"), 1u);
    EXPECT_EQ(log.Sink().CountContaining("Registering handler for interface IPong, object: PlainListener"), 1u);
    Both both;
    ListenerUtils::Register(&both);
    // Both has two interfaces but gets one line, for IPing, because nothing dispatches or counts
    // the other.
    EXPECT_EQ(log.Sink().CountContaining("object: Both"), 1u);
    ListenerUtils::Unregister(&both);
    ListenerUtils::Unregister(&p);
}

// Plain TEST instead of the fixture, because the runtime has to end in the middle of the test
// while the listener lives on.
TEST(ListenerUtilsReset, RegistrationsEndWithTheRuntime) {
    PlainListener p("p");
    {
        Testing::TestRuntime rt;
        ListenerUtils::Register(&p);
        EXPECT_EQ(ListenerUtils::RegisteredCount<IPing>(), 1u);
    }
    // No Unregister was called, so the count can have dropped from 1 to 0 only through the end of
    // the runtime.
    EXPECT_EQ(ListenerUtils::RegisteredCount<IPing>(), 0u);
}

TEST_F(ListenerUtilsTest, AComponentThatIsAlsoRegisteredIsCalledInBothPhases) {
    PingComponent* c = Comp(GameObject::Create("Both"), "both");
    ListenerUtils::Register(c);
    Ping();
    // The fixture does not track components, so this registration has to be taken back by hand.
    ListenerUtils::Unregister(c);
    EXPECT_EQ(calls, (std::vector<std::string>{"both", "both"}));
}

TEST_F(ListenerUtilsTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    ScopedLogCapture log;
    // The first listener of each phase fails: p1 among the registered objects, c1 in the scene.
    // That p2 and c2 still run shows that both phases carry on after an exception.
    Plain("p1")->fail = true;
    Plain("p2");
    GameObject* panel = GameObject::Create("Panel");
    GameObject* button = GameObject::Create("Button", panel);
    Comp(button, "c1")->fail = true;
    Comp(GameObject::Create("Other"), "c2");

    EXPECT_NO_THROW(Ping());
    EXPECT_EQ(calls, (std::vector<std::string>{"p1", "p2", "c1", "c2"}));
    const std::string scene = panel->SceneName();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Regular object Listener PlainListener for IPing returned an error: boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "SceneObject Listener " + scene + ":Panel.Button for IPing returned an error: scene boom"));
}

TEST_F(ListenerUtilsTest, OneRegisterCoversEveryInterfaceOfTheTypeAndRepeatsChangeNothing) {
    ScopedLogCapture log;
    PlainListener* p = Plain("p");
    ListenerUtils::Register(p);  // again: no second entry
    LoudListener loud;
    ListenerUtils::Register(&loud);

    Ping();
    ListenerUtils::ExecuteListener<IPong>([](IPong& l) { l.Pong(); });
    ListenerUtils::ExecuteListener<ILoudPing>([](ILoudPing& l) { l.Ping(); });
    // The IPing dispatch gives "p" and "loud", the IPong one "p pong" and the ILoudPing one "loud"
    // again. A second entry for p would show up as another "p".
    EXPECT_EQ(calls, (std::vector<std::string>{"p", "loud", "p pong", "loud"}));
    EXPECT_EQ(log.Sink().CountContaining("Registering handler for interface IPing, object: PlainListener"), 1u);

    ListenerUtils::Unregister(&loud);
    PlainListener never("never");
    ListenerUtils::Unregister(&never);  // never registered: nothing happens
    calls.clear();
    Ping();
    EXPECT_EQ(calls, (std::vector<std::string>{"p"}));
}

TEST_F(ListenerUtilsTest, ChangesDuringADispatchNeitherRepeatNorReachAnUnregisteredObject) {
    PlainListener* a = Plain("a");
    PlainListener* b = Plain("b");
    auto late = std::make_unique<PlainListener>("late");
    bool first = true;
    ListenerUtils::ExecuteListener<IPing>([&](IPing& l) {
        l.Ping();
        // The addresses are compared as IPing pointers, because the callback sees just that base
        // of the listener. The flag limits the changes to a single time.
        if (first && &l == static_cast<IPing*>(a)) {
            first = false;
            ListenerUtils::Unregister(b);
            ListenerUtils::Register(late.get());
        }
    });
    // b was removed before its turn and is skipped, while late, added in the middle of the
    // dispatch, has to wait for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    Ping();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
    // late belongs to this test and not to the fixture, so it must leave the registry before its
    // unique_ptr frees it.
    ListenerUtils::Unregister(late.get());
}

TEST_F(ListenerUtilsTest, DebugLinesOnlyWhileLogDebugIsOn) {
    ScopedLogCapture log;
    Log::SetMinLevel(LogLevel::Debug);
    PingComponent* c = Comp(GameObject::Create("Root"), "root");
    Ping();
    // The minimum level already lets Debug lines through, so their absence here is down to the
    // switch alone.
    EXPECT_FALSE(log.Contains("Execute listener"));

    QuindleUtils::LogDebug = true;
    Ping();
    const std::string scene = c->GetGameObject().SceneName();
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Execute listener IPing"));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "SceneObject Listener found " + scene + ":Root ID: " +
                                                  std::to_string(c->InstanceId()) + " IPing"));
}

TEST(ListenerUtilsNames, ShortTypeNamesDropNamespacesOutsideTemplateArguments) {
    EXPECT_EQ(ListenerUtils::ShortTypeName(typeid(Engine::GameObject)), "GameObject");
    // The outer std:: goes, while Engine:: and std:: inside the angle brackets stay.
    EXPECT_EQ(ListenerUtils::ShortTypeName(typeid(std::vector<Engine::GameObject*>)),
              "vector<Engine::GameObject*, std::allocator<Engine::GameObject*> >");
}

}  // namespace
