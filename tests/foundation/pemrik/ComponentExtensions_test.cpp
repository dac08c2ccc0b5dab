/*
 * Checks the search for components by the name of the object that carries them, over a small tree
 * with repeated names and one inactive branch.
 */
#include "foundation/pemrik/ComponentExtensions.h"

#include <gtest/gtest.h>

#include "tests/support/TestRuntime.h"

using namespace Engine;
using Pemrik::Extensions::ComponentExtensions;

namespace {

struct Marker : Component {};

TEST(ComponentExtensionsTest, FindsComponentsByTheirObjectsName) {
    Testing::TestRuntime rt;
    GameObject* root = GameObject::Create("Root");
    Marker* self = root->AddComponent<Marker>();
    GameObject* a = GameObject::Create("Slot", root);
    Marker* first = a->AddComponent<Marker>();
    GameObject* b = GameObject::Create("Slot", a);
    Marker* nested = b->AddComponent<Marker>();
    GameObject* hidden = GameObject::Create("Slot", root);
    Marker* inactive = hidden->AddComponent<Marker>();
    hidden->SetActive(false);

    // The nested Slot matches too, but the one higher up is found first.
    EXPECT_EQ(ComponentExtensions::GetNamedComponentInChildren<Marker>(*self, "Slot"), first);
    // The search includes the starting component's own object.
    EXPECT_EQ(ComponentExtensions::GetNamedComponentInChildren<Marker>(*self, "Root"), self);
    EXPECT_EQ(ComponentExtensions::GetNamedComponentsInChildren<Marker>(*self, "Slot"),
              (std::vector<Marker*>{first, nested}));
    // The last argument lets inactive objects in; without it the hidden Slot is left out.
    EXPECT_EQ(ComponentExtensions::GetNamedComponentsInChildren<Marker>(*self, "Slot", true),
              (std::vector<Marker*>{first, nested, inactive}));
    // A single lookup with no match throws and does not return null.
    EXPECT_THROW(ComponentExtensions::GetNamedComponentInChildren<Marker>(*self, "Nope"), std::runtime_error);
}

}  // namespace
