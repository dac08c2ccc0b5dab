/*
 * Flips switches and keeps the toggles of a group exclusive. Toggle::Set stores the new state
 * first, then lets an active group turn the others off or refuse the change, and only then shows
 * and reports the outcome. The group writes its members' state directly instead of calling Set, so
 * turning them off does not run the group's rules again.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace Engine::UI {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->Unregister(this);
    _group = group;
    if (group) {
        group->Register(this);
        // A toggle that joins while on wins over the members already on.
        if (_isOn && IsActiveAndEnabled()) group->NotifyToggleOn(this, true);
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::Set(bool value, bool notify) {
    const bool before = _isOn;
    if (before == value) return;
    _isOn = value;
    ToggleGroup* group = _group.Get();
    if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // _isOn already holds the new value, so AnyTogglesOn looks at the other toggles. If this
        // was the only one on and the group needs one, it goes back on, and the check against
        // `before` below suppresses the event.
        if (_isOn || (!group->AnyTogglesOn() && !group->AllowSwitchOff())) {
            _isOn = true;
            group->NotifyToggleOn(this, notify);
        }
    }
    ShowState();
    if (notify && _isOn != before) _onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = _group.Get()) g->Unregister(this);
}

void ToggleGroup::Register(Toggle* toggle) {
    Handle<Toggle> h(toggle);
    if (std::find(_toggles.begin(), _toggles.end(), h) == _toggles.end()) _toggles.push_back(h);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    Handle<Toggle> h(toggle);
    _toggles.erase(std::remove(_toggles.begin(), _toggles.end(), h), _toggles.end());
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& h : _toggles)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Toggles returns a copy, so a listener that registers or unregisters a toggle does not
    // disturb this loop.
    for (Toggle* t : Toggles())
        if (t != toggle && t->IsOn()) {
            t->_isOn = false;
            t->ShowState();
            if (notify) t->_onValueChanged.Invoke(false);
        }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = _allowSwitchOff;
    // Without this, Set would turn the last toggle straight back on.
    _allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->Set(false, notify);
    _allowSwitchOff = allow;
}

void ToggleGroup::EnsureValidState() {
    if (_allowSwitchOff) return;
    auto toggles = Toggles();
    if (toggles.empty()) return;
    auto on = ActiveToggles();
    if (on.empty()) {
        // Registration order decides which toggle is first.
        toggles.front()->_isOn = true;
        toggles.front()->ShowState();
        toggles.front()->_onValueChanged.Invoke(true);
    } else {
        for (size_t i = 1; i < on.size(); ++i) {
            on[i]->_isOn = false;
            on[i]->ShowState();
        }
    }
}

}  // namespace Engine::UI
