/*
 * Fills every icon, label, slider and badge of a tab with the same values and switches between its
 * three looks. Initialize must run before a look is chosen, while the box count can be updated
 * separately at any time.
 */
#include "meta/lobbymenu/MatchTypeSelectionTab.h"

#include "engine/core/Log.h"

namespace Ruvo::Lobby {

void MatchTypeSelectionTab::Initialize(int index, const std::string& icon, const std::string& text, int boxesCount,
                                       float coinsBarProgress) {
    _tabIndex = index;
    _initialized = true;
    for (auto& i : _tabIcons)
        if (auto* image = i.Get()) image->SetSprite(icon);
    for (auto& t : _tabTexts)
        if (auto* label = t.Get()) label->SetText(text);
    UpdateBoxesCounter(boxesCount);
    for (auto& s : _matchTypeCoinPoolProgressSliders)
        if (auto* slider = s.Get()) slider->SetValue(coinsBarProgress);
}

void MatchTypeSelectionTab::UpdateBoxesCounter(int amount) {
    for (auto& b : _availableBoxesCounters)
        if (auto* badge = b.Get()) badge->UpdateNotificationCounter(amount);
}

// Exactly one state is passed, so at most one content object is active. For Selected, the selected
// content goes on while the disabled content, the unselected content and the button go off. Before
// Initialize it logs an error and leaves the objects as they were.
void MatchTypeSelectionTab::Show(State state) {
    if (!_initialized) {
        Engine::Log::Error("instance was not initialized");
        return;
    }
    if (auto* o = _selectedTabContent.Get()) o->SetActive(state == State::Selected);
    if (auto* o = _disabledTabContent.Get()) o->SetActive(state == State::Disabled);
    if (auto* o = _unselectedTabContent.Get()) o->SetActive(state == State::Unselected);
    if (auto* o = _unselectedButton.Get()) o->SetActive(state == State::Unselected);
}

}  // namespace Ruvo::Lobby
