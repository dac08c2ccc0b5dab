// A weapon template's weapon-model component as content describes it: the weapon kind from its
// settings (one hand when left out), and a kind that is not one fails the template.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/ObjectBuilder.h"
#include "match/players/WeaponModelContent.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::WeaponModel;
using nlohmann::json;

TEST(WeaponModelContent, TheWeaponKindComesFromTheSettings) {
    Engine::Testing::TestRuntime rt;
    // Has to come before the first Build, which finds the component through its type name.
    Ruvo::Match::RegisterWeaponModelComponent();
    struct Case {
        const char* what;
        json settings;
        std::optional<WeaponModel::WeaponType> kind;  // none: the template fails
    };
    // The cases sit on both sides of the range: 4 is accepted, 5 and -1 are not. A fraction must
    // not be cut down to 1, and the text "Sniper" fails although the number 3 means that kind.
    const Case cases[] = {
        {"left out", json::object(), WeaponModel::WeaponType::OneHand},
        {"a sniper", {{"WeaponType", 3}}, WeaponModel::WeaponType::Sniper},
        {"the last kind", {{"WeaponType", 4}}, WeaponModel::WeaponType::RocketLauncher},
        {"past the last", {{"WeaponType", 5}}, std::nullopt},
        {"below the first", {{"WeaponType", -1}}, std::nullopt},
        {"a fraction", {{"WeaponType", 1.5}}, std::nullopt},
        {"text", {{"WeaponType", "Sniper"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the type is added to it and the cases are const.
        json component = c.settings;
        component["type"] = Ruvo::Match::WeaponModelComponentType;
        // json::array keeps the single component inside a list, while the outer braces, being
        // pairs that begin with a string, become an object.
        const json description = {{"name", "Weapon"}, {"components", json::array({component})}};
        if (!c.kind) {
            EXPECT_THROW(Engine::Content::ObjectBuilder::Build(description), std::runtime_error);
            continue;
        }
        Engine::GameObject* weapon = Engine::Content::ObjectBuilder::Build(description);
        // A failed ASSERT leaves the test, so the lines below never use a null pointer.
        ASSERT_NE(weapon, nullptr);
        auto* model = weapon->GetComponent<WeaponModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->Type(), *c.kind);
    }
}

}  // namespace
