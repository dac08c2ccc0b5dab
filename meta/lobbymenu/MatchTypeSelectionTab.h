/*
 * Keeps one tab's widgets, its index and the event that reports a tap on it. The tab does not
 * change its own look when tapped: it raises TabSelected with its index, and the look changes only
 * through the SetSelected, SetDisabled and SetUnselected calls.
 */
#pragma once
// A match type as a tab: selected, unselected (with the button that selects it) or disabled,
// with its icon, name, coin pool sliders and box badges.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/ui/progress/BadgeUI.h"

namespace Ruvo::Lobby {

class MatchTypeSelectionTab : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> _unselectedTabContent;
    Engine::Handle<Engine::GameObject> _selectedTabContent;
    Engine::Handle<Engine::GameObject> _disabledTabContent;
    // Icons, texts, sliders and badges are lists because each look can carry its own copy; all
    // copies are updated together, whether visible or not.
    std::vector<Engine::Handle<Engine::UI::Image>> _tabIcons;
    std::vector<Engine::Handle<Engine::UI::Text>> _tabTexts;
    std::vector<Engine::Handle<Engine::UI::Slider>> _matchTypeCoinPoolProgressSliders;
    std::vector<Engine::Handle<UI::BadgeUI>> _availableBoxesCounters;
    Engine::Handle<Engine::GameObject> _unselectedButton;

    Engine::CallbackList<int> TabSelected;

    // Drops the listeners with the tab, so their captures are not kept by it.
    void OnDestroy() override { TabSelected.Clear(); }

    void Initialize(int index, const std::string& icon, const std::string& text, int boxesCount, float coinsBarProgress);
    void UpdateBoxesCounter(int amount);
    void SetSelected() { Show(State::Selected); }
    void SetDisabled() { Show(State::Disabled); }
    void SetUnselected() { Show(State::Unselected); }
    void UnselectedClickedCallback() { TabSelected.Invoke(_tabIndex); }

private:
    enum class State { Selected, Disabled, Unselected };
    void Show(State state);

    // The index given to Initialize, sent back unchanged by TabSelected; 0 until then.
    int _tabIndex = 0;
    bool _initialized = false;
};

}  // namespace Ruvo::Lobby
