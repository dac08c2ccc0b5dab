/*
 * Builds object trees from JSON with ObjectBuilder and checks the result in the world. Valid
 * descriptions must give the right names, transforms and children, and wake just the components on
 * active objects. Broken ones must throw and leave nothing behind once a frame has passed. The
 * component types used are registered for each test and cleared after it.
 */
#include "engine/content/ObjectBuilder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentTypes.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Content;
using Engine::Testing::TestRuntime;
using nlohmann::json;

namespace {

class Counter : public Component {
public:
    // Static, so it counts wakes over every instance in the process; SetUp sets it back to 0
    // before each test.
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};

class ObjectBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counter::awakened = 0;
        ComponentTypes::Register("Counter", [](GameObject& o, const json&) { o.AddComponent<Counter>(); });
        // Stands for a registered type whose own builder fails, as opposed to a type that is
        // unknown.
        ComponentTypes::Register("Throws", [](GameObject&, const json&) { throw std::runtime_error("bad settings"); });
    }
    void TearDown() override { ComponentTypes::Clear(); }
    TestRuntime rt;
};

TEST_F(ObjectBuilderTest, BuildsTheTreeWithItsSettings) {
    json desc = json::parse(R"({
        "name": "Crate", "tag": "Pickup", "position": [1, 0, -2], "rotation": [0, 30, 0], "scale": [2, 2, 2],
        "components": [ { "type": "Counter" } ],
        "children": [ { "name": "Lid", "active": false, "components": [ { "type": "Counter" } ] },
                      { "name": "Body", "children": [ { "name": "Bolt" } ] } ] })");
    GameObject* parent = GameObject::Create("Parent");
    GameObject* crate = ObjectBuilder::Build(desc, parent);
    EXPECT_EQ(crate->Name(), "Crate");
    EXPECT_EQ(crate->Tag(), "Pickup");
    EXPECT_EQ(crate->Parent(), parent);
    EXPECT_EQ(crate->GetTransform().LocalPosition(), glm::vec3(1, 0, -2));
    EXPECT_NEAR(crate->GetTransform().LocalEulerAngles().y, 30.0f, 1e-3);
    EXPECT_EQ(crate->GetTransform().LocalScale(), glm::vec3(2));
    ASSERT_NE(crate->FindChild("Lid"), nullptr);
    EXPECT_FALSE(crate->FindChild("Lid")->ActiveSelf());
    EXPECT_NE(crate->FindChild("Body")->FindChild("Bolt"), nullptr);
    // The tree has two Counters, one on the crate and one on the lid. The lid is inactive, so the
    // count is 1 and not 2.
    EXPECT_EQ(Counter::awakened, 1) << "the inactive child's component has not woken";
}

TEST_F(ObjectBuilderTest, AnInactiveRootStaysAsleep) {
    GameObject* o = ObjectBuilder::Build(json::parse(R"({"active": false, "components": [{"type": "Counter"}]})"));
    // The description has no name, so the default is used.
    EXPECT_EQ(o->Name(), "GameObject");
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(Counter::awakened, 0);
}

// Descriptions come from downloaded packages.
TEST_F(ObjectBuilderTest, BrokenDescriptionsThrowAndLeaveNoObject) {
    json deep = {{"name", "Leaf"}};
    // Wraps the leaf MaxDepth + 1 times, giving MaxDepth + 2 levels, which is past the limit.
    for (int i = 0; i < ObjectBuilder::MaxDepth + 1; ++i) deep = {{"name", "Level"}, {"children", {deep}}};
    json wide = {{"name", "Wide"}, {"children", json::array()}};
    // The children alone reach MaxObjects, and the root makes it one too many.
    for (int i = 0; i < ObjectBuilder::MaxObjects; ++i) wide["children"].push_back(json::object());
    // Several cases fail inside a child, after its parent has been started, so the cleanup has to
    // cover the whole tree. The position 1e300 is a valid JSON number but too large for a float,
    // so it would become infinite.
    const std::vector<std::pair<const char*, json>> cases{
        {"NotAnObject", json::array()},
        {"PositionNotThreeNumbers", json::parse(R"({"position": [1, 2]})")},
        {"PositionNotNumbers", json::parse(R"({"position": ["a", 2, 3]})")},
        {"PositionNotFinite", json::parse(R"({"position": [1e300, 0, 0]})")},
        {"NameNotAString", json::parse(R"({"name": 7})")},
        {"ActiveNotABool", json::parse(R"({"children": [{"active": "yes"}]})")},
        {"ComponentWithoutType", json::parse(R"({"components": [{"speed": 1}]})")},
        {"UnknownComponentType", json::parse(R"({"components": [{"type": "Nope"}]})")},
        {"BuilderThrows", json::parse(R"({"children": [{"components": [{"type": "Throws"}]}]})")},
        {"ChildNotAnObject", json::parse(R"({"children": [3]})")},
        {"TooDeep", deep},
        {"TooMany", wide},
    };
    for (const auto& [name, desc] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ObjectBuilder::Build(desc), std::runtime_error);
        // Destruction may wait for the frame to finish: right after the throw an object may still
        // be listed, as long as it is marked for removal. The step below then has to clear it.
        EXPECT_TRUE(World::AllObjects().empty() || World::AllObjects().front()->IsDestroyRequested());
        rt.Step();
        EXPECT_TRUE(World::AllObjects().empty());
    }
    EXPECT_EQ(Counter::awakened, 0);
}

}  // namespace
