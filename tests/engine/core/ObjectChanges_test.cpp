/*
 * Checks what a change listener is told when transforms, components and objects change, and when
 * it is told nothing. A recorder notes the object names in the order they arrive, and tests reset
 * it between steps so that each comparison covers one action. Destruction shows up in two stages,
 * at the request and again when the frame removes the object, so those checks step the runtime in
 * between.
 */
#include "engine/core/ObjectChanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

class Probe : public Component {};

// Records what it was told, by object name.
class Recorder : public ObjectChangeListener {
public:
    std::vector<std::string> moved, changed;
    void OnTransformChanged(Transform& t) override { moved.push_back(t.Owner().Name()); }
    void OnComponentsChanged(GameObject& o) override { changed.push_back(o.Name()); }
    void Reset() {
        moved.clear();
        changed.clear();
    }
};

using Names = std::vector<std::string>;

class ObjectChangesTest : public ::testing::Test {
protected:
    ObjectChangesTest() {
        parent = GameObject::Create("parent");
        child = GameObject::Create("child", parent);
        probe = child->AddComponent<Probe>();
        // Added after the objects are made, so their creation is not in the records.
        ObjectChanges::AddListener(&recorder);
    }
    // The recorder is destroyed before the runtime, as it is declared after it. Removing it here
    // keeps changes during the runtime's teardown from reaching a dead listener.
    ~ObjectChangesTest() override { ObjectChanges::RemoveListener(&recorder); }

    Testing::TestRuntime runtime;
    Recorder recorder;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    Probe* probe = nullptr;
};

TEST_F(ObjectChangesTest, EveryPoseWriteIsReportedAndReadsAreNot) {
    // The writes run in turn on the same child, so each value has to differ from the pose the
    // earlier ones left, or its first write would report nothing.
    const std::vector<std::pair<const char*, std::function<void(Transform&)>>> writes = {
        {"SetLocalPosition", [](Transform& t) { t.SetLocalPosition({1, 2, 3}); }},
        {"SetLocalRotation", [](Transform& t) { t.SetLocalRotation(glm::quat(glm::vec3(0.1f, 0.2f, 0.3f))); }},
        {"SetLocalScale", [](Transform& t) { t.SetLocalScale({2, 2, 2}); }},
        {"SetLocalEulerAngles", [](Transform& t) { t.SetLocalEulerAngles({10, 20, 30}); }},
        {"SetPosition", [](Transform& t) { t.SetPosition({4, 5, 6}); }},
        {"SetRotation", [](Transform& t) { t.SetRotation(glm::quat(glm::vec3(0.3f, 0.2f, 0.1f))); }},
        {"SetEulerAngles", [](Transform& t) { t.SetEulerAngles({5, 6, 7}); }},
        {"Translate", [](Transform& t) { t.Translate({1, 0, 0}); }},
        {"LookAt", [](Transform& t) { t.LookAt({0, 0, 10}); }},
    };
    for (const auto& [name, write] : writes) {
        recorder.Reset();
        write(child->GetTransform());
        EXPECT_EQ(recorder.moved, Names{"child"}) << name;
        // The same value again changes nothing (layout code writes its values every frame).
        recorder.Reset();
        write(child->GetTransform());
        // Translate is relative: the same call moves the object again, so a second report is right
        // there.
        if (std::string(name) != "Translate") {
            EXPECT_TRUE(recorder.moved.empty()) << name << " again";
        }
    }
    recorder.Reset();
    child->GetTransform().SetLocalPosition({-0.0f, 0.0f, 0.0f});
    child->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});  // another zero is other bits
    // The two zeros compare equal as floats, yet both writes are reported, so a value counts as
    // unchanged only if its bits are the same.
    EXPECT_EQ(recorder.moved, (Names{"child", "child"}));
    recorder.Reset();
    const Transform& t = child->GetTransform();
    (void)t.Position();
    (void)t.Rotation();
    (void)t.LocalToWorldMatrix();
    (void)t.LossyScale();
    EXPECT_TRUE(recorder.moved.empty());
    EXPECT_TRUE(recorder.changed.empty());
}

TEST_F(ObjectChangesTest, ANewParentMovesTheObjectEvenWhenItsLocalPoseStays) {
    GameObject* other = GameObject::Create("other");
    other->GetTransform().SetPosition({10, 0, 0});
    // Moving the new parent was reported too, and that entry must not mix with the one for the
    // child.
    recorder.Reset();
    // With false the local pose is kept, so the child moves in the world from the origin to x = 10
    // although no local value is written.
    child->SetParent(other, false);
    EXPECT_EQ(recorder.moved, Names{"child"});
}

TEST_F(ObjectChangesTest, ComponentStateChangesAreReportedForTheirObject) {
    recorder.Reset();
    probe->SetEnabled(false);
    EXPECT_EQ(recorder.changed, Names{"child"});
    recorder.Reset();
    probe->SetEnabled(false);  // no change, nothing told
    EXPECT_TRUE(recorder.changed.empty());

    recorder.Reset();
    parent->SetActive(false);  // the whole subtree
    // The parent comes before its child, and each object is named once.
    EXPECT_EQ(recorder.changed, (Names{"parent", "child"}));

    recorder.Reset();
    parent->SetActive(true);
    child->AddComponent<Probe>();
    // Activating the subtree gives parent and child, and the new component adds the second child.
    EXPECT_EQ(recorder.changed, (Names{"parent", "child", "child"}));

    recorder.Reset();
    probe->NotifyChanged();
    EXPECT_EQ(recorder.changed, Names{"child"});

    recorder.Reset();
    Destroy(probe);  // asked, then removed at the end of the frame
    EXPECT_EQ(recorder.changed, Names{"child"});
    runtime.Step();
    // The first entry came from the request, the second from the removal during the step. The
    // probe pointer must not be used after this.
    EXPECT_EQ(recorder.changed, (Names{"child", "child"}));

    recorder.Reset();
    Destroy(parent);
    EXPECT_EQ(recorder.changed, (Names{"parent", "child"}));
    runtime.Step();
    // Destroying the parent takes the child along, so the pair appears at the request and once
    // more at the removal.
    EXPECT_EQ(recorder.changed, (Names{"parent", "child", "parent", "child"}));
}

TEST_F(ObjectChangesTest, ARemovedListenerHearsNothingAndAComponentOnNoObjectTellsNobody) {
    ObjectChanges::RemoveListener(&recorder);
    EXPECT_FALSE(ObjectChanges::Listening());
    child->GetTransform().SetLocalPosition({1, 1, 1});
    probe->SetEnabled(false);
    EXPECT_TRUE(recorder.moved.empty());
    EXPECT_TRUE(recorder.changed.empty());

    ObjectChanges::AddListener(&recorder);
    // Adding the same listener twice registers it once, which is why the single write below gives
    // one entry.
    ObjectChanges::AddListener(&recorder);  // once
    // This component belongs to no object, so there is no name to report. The transform write
    // after it shows that the listener was active all the while.
    Probe loose;
    loose.NotifyChanged();
    child->GetTransform().SetLocalPosition({2, 2, 2});
    EXPECT_EQ(recorder.moved.size(), 1u);
    EXPECT_TRUE(recorder.changed.empty());
}

}  // namespace
