/*
 * Checks that moving an object among its siblings changes the order of the child list and nothing
 * else: no hooks run, its position holds and no extra child remains.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Counts its enable and disable hooks.
class Hooks : public Component {
public:
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

std::vector<std::string> Names(const GameObject& parent) {
    std::vector<std::string> out;
    for (const GameObject* c : parent.Children()) out.push_back(c->Name());
    return out;
}

TEST(Hierarchy, SiblingOrderChangesWithoutSideEffects) {
    Testing::TestRuntime rt;
    GameObject* parent = CreateUIObject("parent");
    parent->GetTransform().SetPosition({10, 20, 0});
    for (const char* n : {"a", "b", "c", "d"}) CreateUIObject(n, parent);
    GameObject* c = parent->FindChild("c");
    auto* hooks = c->AddComponent<Hooks>();
    RectTransform* rect = c->GetComponent<RectTransform>();
    rect->SetAnchoredPosition({5, 6});
    // Taken under a parent moved to (10, 20), so an offset lost or applied twice during a move
    // would show.
    const glm::vec3 world = c->GetTransform().Position();

    SetAsFirstSibling(*c);
    EXPECT_EQ(Names(*parent), (std::vector<std::string>{"c", "a", "b", "d"}));
    // The index is the place after the move: "c" leaves the front and ends up third.
    SetSiblingIndex(*c, 2);
    EXPECT_EQ(Names(*parent), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(GetSiblingIndex(*c), 2);
    SetAsLastSibling(*c);
    // An index past the end is clamped, so 99 means last.
    SetSiblingIndex(*parent->FindChild("a"), 99);
    EXPECT_EQ(Names(*parent), (std::vector<std::string>{"b", "d", "c", "a"}));

    // The single enable comes from adding the component, before the first move.
    EXPECT_EQ(hooks->enables, 1);
    EXPECT_EQ(hooks->disables, 0);
    EXPECT_EQ(c->GetTransform().Position(), world);
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(5, 6));
    rt.Step();  // the helper object is gone
    EXPECT_EQ(parent->Children().size(), 4u);
}

}  // namespace
