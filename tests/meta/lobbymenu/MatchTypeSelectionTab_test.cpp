// The match-type tab widget on its own: its three states, its badge and its selection event.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "meta/lobbymenu/MatchTypeSelectionTab.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Lobby {
namespace {

// Fixture that builds the tab by hand from bare game objects, so each reference it uses has to be
// filled in SetUp before a test calls Initialize. Initialize itself is left to the tests, because
// one of them checks what happens without it.
class MatchTypeSelectionTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* object = Engine::GameObject::Create("Tab");
        tab = object->AddComponent<MatchTypeSelectionTab>();
        // The four state objects start active, as nothing here switches them off. That is why an
        // untouched tab reads "1111" in States.
        tab->_selectedTabContent = Engine::GameObject::Create("Selected", object);
        tab->_unselectedTabContent = Engine::GameObject::Create("Unselected", object);
        tab->_disabledTabContent = Engine::GameObject::Create("Disabled", object);
        tab->_unselectedButton = Engine::GameObject::Create("Button", object);
        auto* badge = Engine::GameObject::Create("Badge", object)->AddComponent<UI::BadgeUI>();
        badge->_textValue = Engine::GameObject::Create("Value", &badge->GetGameObject())->AddComponent<Engine::UI::Text>();
        tab->_availableBoxesCounters = {badge};
        tab->_tabTexts = {Engine::GameObject::Create("Text", object)->AddComponent<Engine::UI::Text>()};
    }
    // "selected unselected disabled button" as 1 (active) or 0.
    std::string States() const {
        // One digit for each object in the order of the list below, so "0101" means the unselected
        // content and its button show while the selected and disabled contents are hidden.
        std::string s;
        for (auto* o : {tab->_selectedTabContent.Get(), tab->_unselectedTabContent.Get(), tab->_disabledTabContent.Get(),
                        tab->_unselectedButton.Get()})
            s += o->ActiveSelf() ? "1" : "0";
        return s;
    }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    MatchTypeSelectionTab* tab = nullptr;
};

TEST_F(MatchTypeSelectionTabTest, BeforeInitializeNothingChangesAndAfterItExactlyOneStateShows) {
    // Called before Initialize on purpose: the call must log an error and leave all four objects
    // as they were created.
    tab->SetDisabled();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "instance was not initialized"));
    EXPECT_EQ(States(), "1111");

    tab->Initialize(4, "icon", "Coin Rush", 2, 0.5f);
    const struct {
        void (*set)(MatchTypeSelectionTab&);
        const char* shown;
    } cases[] = {{[](MatchTypeSelectionTab& t) { t.SetSelected(); }, "1000"},
                 {[](MatchTypeSelectionTab& t) { t.SetUnselected(); }, "0101"},
                 {[](MatchTypeSelectionTab& t) { t.SetDisabled(); }, "0010"}};
    // The cases run one after another on the same tab, so each also proves that the state before
    // it was switched off again.
    for (const auto& c : cases) {
        c.set(*tab);
        EXPECT_EQ(States(), c.shown);
    }
}

TEST_F(MatchTypeSelectionTabTest, TheBadgeShowsBoxesAboveZeroAndTheButtonTellsTheIndex) {
    tab->Initialize(4, "icon", "Coin Rush", 2, 0.5f);
    EXPECT_EQ(tab->_tabTexts[0]->GetText(), "Coin Rush");
    auto* badge = tab->_availableBoxesCounters[0].Get();
    EXPECT_TRUE(badge->GetGameObject().ActiveSelf());
    EXPECT_EQ(badge->_textValue->GetText(), "2");
    // Zero hides the whole badge object instead of writing "0" into it.
    tab->UpdateBoxesCounter(0);
    EXPECT_FALSE(badge->GetGameObject().ActiveSelf());

    std::vector<int> selected;
    tab->TabSelected.Add([&](int i) { selected.push_back(i); });
    // The handler takes no index, so the 4 reported below can only be the one stored by
    // Initialize.
    tab->UnselectedClickedCallback();
    EXPECT_EQ(selected, (std::vector<int>{4}));
}

}  // namespace
}  // namespace Ruvo::Lobby
