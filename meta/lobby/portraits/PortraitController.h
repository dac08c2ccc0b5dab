#pragma once
// A portrait widget: the picture of a catalogue portrait through the image cache (the default
// portrait for an unknown or empty id), an optional button and a number badge. A click clears
// the badge and tells the account screen, when there is one, which portrait was chosen.
#include <functional>
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "meta/utils/LoadedImageDisplay.h"
#include "shell/ui/progress/BadgeUI.h"

namespace Ruvo::OutOfMatch::AccountPortraits {

class PortraitController : public Engine::Component {
public:
    Engine::Handle<Utils::LoadedImageDisplay> _loadedImageDisplay;
    Engine::Handle<Engine::UI::Button> _button;  // may be absent
    Engine::Handle<Ruvo::UI::BadgeUI> _badgeUi;  // may be absent

    // Raised with the shown portrait id by every controller's click (the account screen
    // listens while it exists).
    static Engine::CallbackList<const std::string&>& OnPortraitClickedEvent();

    void Awake() override;
    void OnDestroy() override;

    void InitializeSimple(const std::string& portraitId);
    void InitializeWithNotifications(const std::string& portraitId, int count);
    void UpdateBadge(int count);
    void SetPortraitImageByPortraitId(const std::string& portraitId);
    void OnPortraitClicked();
    const std::string& PortraitId() const { return _portraitId; }

private:
    std::string _portraitId;
    Engine::UI::ListenerId _clickListener = 0;
    bool _bound = false;
};

}  // namespace Ruvo::OutOfMatch::AccountPortraits
