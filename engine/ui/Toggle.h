#pragma once
// An on/off switch. A click flips it; in a group, turning one on turns the others off, and
// a group that does not allow switching off keeps one on. OnValueChanged is told every
// change of IsOn made with notification (never when the value ends up as it was).
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return _isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* Group() const { return _group.Get(); }
    // Leaves the old group and joins the new one (null for none).
    void SetGroup(ToggleGroup* group);
    // The checkmark: enabled exactly while the toggle is on.
    Graphic* GetGraphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic);
    UIEvent<bool>& OnValueChanged() { return _onValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowState();

    bool _isOn = false;
    Handle<ToggleGroup> _group;
    Handle<Graphic> _graphic;
    UIEvent<bool> _onValueChanged;
};

class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> Toggles() const;
    void SetAllTogglesOff(bool notify = true);

    // When switching off is not allowed: with none on, the first toggle is turned on (and
    // told); with several on, all but the first are turned off silently. Runs at start.
    void EnsureValidState();
    void Start() override { EnsureValidState(); }

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool notify);
    std::vector<Handle<Toggle>> _toggles;
    bool _allowSwitchOff = false;
};

}  // namespace Engine::UI
