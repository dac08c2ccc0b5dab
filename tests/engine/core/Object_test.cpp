/*
 * Drives the component lifecycle through simulated frames and compares the sequence of hook calls
 * with a written-out list. Recorder components append to the shared g_events log, which the
 * fixture clears before each test, and the fixture's TestRuntime advances the engine frame by
 * frame. A recorder can run a one-shot action inside a chosen hook, which is how objects get
 * created, deactivated or destroyed in the middle of a pass. Later tests use the same fixture for
 * weak handles, hierarchy and interface lookups, transforms and sibling order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

// One log shared by all recorders, so the order of entries is the order in which hooks ran across
// different objects. It outlives a single test, hence the clear in SetUp.
std::vector<std::string> g_events;

// Records each hook as "<name>.<hook>" and runs an optional action inside one hook.
class Recorder : public Component {
public:
    std::string name = "?";
    std::string actionHook;
    std::function<void(Recorder&)> action;
    // Lower values start first: -100 goes ahead of the default 0.
    int order = 0;

    int StartOrder() const override { return order; }
    void Awake() override { Hit("Awake"); }
    void OnEnable() override { Hit("OnEnable"); }
    void Start() override { Hit("Start"); }
    void Update() override { Hit("Update"); }
    void FixedUpdate() override { Hit("FixedUpdate"); }
    void LateUpdate() override { Hit("LateUpdate"); }
    void OnDisable() override { Hit("OnDisable"); }
    void OnDestroy() override { Hit("OnDestroy"); }

private:
    // Logs before running the action, so whatever the action causes appears after the hook that
    // caused it.
    void Hit(const std::string& hook) {
        g_events.push_back(name + "." + hook);
        if (hook == actionHook && action) {
            // The action is cleared before the call, so a nested hit on the same hook finds
            // nothing to run, and the action may install a new one. The local copy keeps the
            // closure alive while it runs.
            auto a = action;
            action = nullptr;  // once
            a(*this);
        }
    }
};

// On an active object the call returns with Awake and OnEnable already logged under the given
// name. Other awake components on the same object would see OnDisable and OnEnable too, because
// the object is switched off and on again.
Recorder* AddRecorder(GameObject* o, std::string name, std::string hook = "", std::function<void(Recorder&)> action = {}) {
    // Set the fields before the object wakes it: AddComponent runs Awake at once on an
    // active object, so build the recorder inactive first.
    bool wasActive = o->ActiveSelf();
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->name = std::move(name);
    r->actionHook = std::move(hook);
    r->action = std::move(action);
    // Restoring true is what fires Awake and OnEnable, so an action hooked on either runs inside
    // this call.
    o->SetActive(wasActive);
    return r;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Testing::TestRuntime rt;
    // No fixed steps unless a test wants them.
    void Frame() { rt.Step(0.001); }
};

}  // namespace

TEST_F(LifecycleTest, CreatedComponentWakesAtOnceAndStartsBeforeFirstUpdate) {
    auto* o = GameObject::Create("o");
    AddRecorder(o, "a");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_events.clear();
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    auto* o = GameObject::Create("o");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    // Naming the recorder after AddComponent is early enough here because the object is inactive;
    // a premature wake would log "?.Awake".
    r->name = "a";
    Frame();
    EXPECT_TRUE(g_events.empty());
    o->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_events.clear();
    // No frame ran while the object was active, so its Start is still owed. The next frame must
    // not deliver it.
    o->SetActive(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable"}));
    g_events.clear();
    Frame();
    EXPECT_TRUE(g_events.empty()) << "an inactive component never starts or updates";
}

TEST_F(LifecycleTest, ChildOfInactiveParentFollowsTheHierarchy) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    AddRecorder(child, "c");
    g_events.clear();
    // The child's own flag stays true; it is disabled purely because an ancestor went inactive.
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
    g_events.clear();
    // Awake is missing from the list because it already ran when the recorder was added;
    // reactivation repeats OnEnable alone.
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnEnable"}));
}

// One row of the nested creation table. The expected list covers the creation of "a" and the two
// frames after it.
struct NestedCase {
    const char* name;
    const char* hook;  // the hook of "a" in which a new object with "b" is created
    std::vector<std::string> expected;
};

// LifecycleTest derives from the plain Test class, so the parameter has to come from
// WithParamInterface.
class NestedCreation : public LifecycleTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedCreation, ObjectCreatedInsideAHookRunsItsLifecycle) {
    auto* o = GameObject::Create("o");
    const auto& c = GetParam();
    // In the Awake row the action fires inside this call, in the other rows during the first
    // Frame. The nested AddRecorder gets no action, so creation goes just one level deep.
    AddRecorder(o, "a", c.hook, [](Recorder&) { AddRecorder(GameObject::Create("n"), "b"); });
    Frame();
    Frame();
    EXPECT_EQ(g_events, c.expected) << c.name;
}

// In the Awake row b is enabled before a, because the whole creation of b runs inside a.Awake.
// Rows are named after their hook, so two rows with the same hook would clash.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, NestedCreation,
    ::testing::Values(
        NestedCase{"in Awake", "Awake",
                   {"a.Awake", "b.Awake", "b.OnEnable", "a.OnEnable", "a.Start", "b.Start", "a.Update", "b.Update",
                    "a.LateUpdate", "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        // Created during the pending-start pass: starts in the same pass, before the updates.
        NestedCase{"in Start", "Start",
                   {"a.Awake", "a.OnEnable", "a.Start", "b.Awake", "b.OnEnable", "b.Start", "a.Update", "b.Update",
                    "a.LateUpdate", "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        // Created during the update pass: starts and updates from the next frame on, but
        // takes part in this frame's late update only once started.
        NestedCase{"in Update", "Update",
                   {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate",
                    "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}}),
    [](const auto& info) { return std::string(info.param.hook); });

TEST_F(LifecycleTest, DeactivatingAndDestroyingInsideHooks) {
    auto* o = GameObject::Create("o");
    auto* other = GameObject::Create("other");
    // a starts first and switches off the other object while b still waits for its Start, so
    // neither b.Start nor b.Update appears.
    AddRecorder(o, "a", "Start", [&](Recorder&) { other->SetActive(false); });
    AddRecorder(other, "b");
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                                  "b.OnDisable", "a.Update", "a.LateUpdate"}));
    g_events.clear();
    // Destroy inside Update: the target stops updating at once, and is destroyed at frame end.
    auto* c = GameObject::Create("c");
    AddRecorder(c, "c");
    Frame();
    g_events.clear();
    // The first action was cleared when it fired, so the same recorder can be armed again for
    // another hook.
    o->GetComponent<Recorder>()->actionHook = "Update";
    o->GetComponent<Recorder>()->action = [&](Recorder&) { Destroy(c); };
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "a.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, StartOrderPutsManagersFirst) {
    auto* o = GameObject::Create("o");
    AddRecorder(o, "late");
    auto* manager = AddRecorder(GameObject::Create("m"), "manager");
    // Set after Awake, which is early enough because Start is not due until the next frame. The
    // manager was added last, so creation order alone would put late.Start first.
    manager->order = -100;
    g_events.clear();
    Frame();
    // Ends the test on a short list, since the indexing below would read past its end.
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], "manager.Start");
    EXPECT_EQ(g_events[1], "late.Start");
}

TEST_F(LifecycleTest, ThrowingComponentIsLoggedAndOthersKeepRunning) {
    ScopedLogCapture log;
    // The type name is part of the log text expected at the end, so renaming the struct breaks the
    // test.
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("broken update"); }
    };
    // Created first, so its exception comes before the update of "good" in the pass.
    auto* o = GameObject::Create("bad");
    o->AddComponent<Thrower>();
    AddRecorder(GameObject::Create("good"), "good");
    g_events.clear();
    Frame();
    Frame();
    // Two frames must give two updates; an exception that cut the pass short would lower the
    // count.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "good.Update"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Thrower.Update on \"bad\": broken update"));
}

TEST_F(LifecycleTest, DestroyingEverythingWhileIteratingIsSafe) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 20; ++i) objects.push_back(GameObject::Create("o" + std::to_string(i)));
    // Each action owns a copy of the list. The recorder that updates first marks all 20 objects,
    // its own included, so the rest never reach Update: 1 update, 20 OnDestroy.
    for (auto* o : objects)
        AddRecorder(o, o->Name(), "Update", [objects](Recorder&) {
            for (auto* x : objects) Destroy(x);
        });
    Frame();
    EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(), [](auto& e) { return e.ends_with(".Update"); }), 1);
    EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(), [](auto& e) { return e.ends_with(".OnDestroy"); }), 20);
    EXPECT_TRUE(World::AllObjects().empty());
}

TEST_F(LifecycleTest, WeakHandlesAnswerDestroyed) {
    auto* o = GameObject::Create("o");
    auto* r = AddRecorder(o, "a");
    // Three views of the same lifetime: the object, its component, and that component through its
    // base type. All three must turn false together.
    Handle<GameObject> ho(o);
    Handle<Recorder> hr(r);
    Handle<Component> hc(r);
    Destroy(o);
    EXPECT_TRUE(ho) << "destruction is deferred to the end of the frame";
    Frame();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hc);
    EXPECT_EQ(ho.Get(), nullptr);
    // An empty handle has one meaning, whether it was default-built or made from null.
    EXPECT_EQ(Handle<GameObject>(), Handle<GameObject>(nullptr));
}

TEST_F(LifecycleTest, RemovingAComponentKeepsItsObject) {
    auto* o = GameObject::Create("o");
    auto* r = AddRecorder(o, "a");
    Frame();
    g_events.clear();
    // Destroy also accepts a single component, which gets OnDisable and then OnDestroy while its
    // object lives on.
    Destroy(r);
    Frame();
    // A component whose destruction is pending no longer updates.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_FALSE(o->IsDestroyed());
}

namespace {
// Has no tie to Component, so the query must find it on components whose base class knows nothing
// about it.
struct IDamageable {
    virtual ~IDamageable() = default;
    virtual void Hit() = 0;
};
struct Crate : Component, IDamageable {
    int hits = 0;
    void Hit() override { ++hits; }
};
}  // namespace

TEST_F(LifecycleTest, InterfaceQueriesSkipInactiveAndDisabled) {
    auto* a = GameObject::Create("a")->AddComponent<Crate>();
    auto* b = GameObject::Create("b")->AddComponent<Crate>();
    auto* c = GameObject::Create("c")->AddComponent<Crate>();
    // b drops out through its object and c through its own enabled flag. Both still exist, as the
    // count of 3 with the argument true shows.
    b->GetGameObject().SetActive(false);
    c->SetEnabled(false);
    auto found = World::FindImplementing<IDamageable>();
    ASSERT_EQ(found.size(), 1u);
    // With two bases the IDamageable part need not share the address of the Crate, so the pointer
    // is converted before comparing.
    EXPECT_EQ(found[0], static_cast<IDamageable*>(a));
    EXPECT_EQ(World::FindObjectsOfType<Crate>(true).size(), 3u);
}

TEST_F(LifecycleTest, ComponentLookupsAcrossTheHierarchy) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* crate = leaf->AddComponent<Crate>();
    // The downward search passes through mid to reach leaf, two levels below.
    EXPECT_EQ(root->GetComponentInChildren<Crate>(), crate);
    EXPECT_EQ(leaf->GetComponentInParent<Crate>(), crate);
    // The upward search includes the starting object but never looks below it, so the crate on
    // leaf stays out of sight from mid.
    EXPECT_EQ(mid->GetComponentInParent<Crate>(), nullptr);
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Crate>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Crate>(true), crate);
    EXPECT_EQ(leaf->Root(), root);
    // leaf descends from root, so this would close the hierarchy into a cycle; it throws instead.
    EXPECT_THROW(root->SetParent(leaf), std::logic_error);
}

TEST_F(LifecycleTest, TransformComposesParentPoses) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    // A yaw of 90 degrees turns local +Z onto world +X, so the offset (0, 0, 1) becomes (1, 0, 0)
    // and the child lands at 10 + 1 = 11 on x.
    child->GetTransform().SetLocalPosition({0, 0, 1});
    glm::vec3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    // The argument true keeps the world pose, so the local position must change from (0, 0, 1) to
    // (11, 0, 0) as the parent goes away.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->GetTransform().Position().x, 11.0f, 1e-5f);
    struct EulerCase {
        glm::vec3 degrees;
    };
    // Angles must come back as they were set, with negative yaw kept negative. 200 - 360 is -160,
    // the same heading as 200 written within plus or minus 180.
    for (auto c : {EulerCase{{0, 120, 0}}, EulerCase{{0, -170, 0}}, EulerCase{{30, 90, 0}}, EulerCase{{10, 200 - 360, 5}}}) {
        child->GetTransform().SetEulerAngles(c.degrees);
        glm::vec3 back = child->GetTransform().EulerAngles();
        EXPECT_NEAR(back.x, c.degrees.x, 1e-3f);
        EXPECT_NEAR(back.y, c.degrees.y, 1e-3f);
        EXPECT_NEAR(back.z, c.degrees.z, 1e-3f);
    }
    // Forward is +Z, so looking along +X must carry (0, 0, 1) to (1, 0, 0).
    glm::quat look = Transform::LookRotation({1, 0, 0});
    glm::vec3 fwd = look * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);
}

TEST_F(LifecycleTest, SiblingOrderCanBeChanged) {
    auto* parent = GameObject::Create("p");
    auto* a = GameObject::Create("a", parent);
    auto* b = GameObject::Create("b", parent);
    auto* c = GameObject::Create("c", parent);
    c->SetSiblingIndex(0);
    EXPECT_EQ(parent->Children(), (std::vector<GameObject*>{c, a, b}));
    // An index past the end is clamped: with three children, 99 puts a last.
    a->SetSiblingIndex(99);
    EXPECT_EQ(parent->Children(), (std::vector<GameObject*>{c, b, a}));
    EXPECT_EQ(b->SiblingIndex(), 1);
}
