#pragma once
// The in-game log viewer: a click opens the newest page of the collected log (20 entries a
// page); while it is shown, a swipe Right opens the page before and a swipe Left the page after.
// Entry views are the container's children, reused by position or made from the template.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "services/debugging/DebugPanelGestureDetector.h"
#include "services/debugging/LogCollector.h"

namespace Engine::UI {
class Text;
}

namespace Ruvo::Debugging {

class DebugLogViewButton : public Engine::Component,
                           public Engine::UI::IPointerClickHandler,
                           public Infrastructure::Debugging::IDebugGestureDetector {
public:
    static constexpr int PageSize = 20;

    Engine::GameObject* _logPanel = nullptr;
    // The template of one entry view (registered with SceneManager::RegisterTemplate; its object
    // or a child carries a Text); empty: a plain text object.
    std::string _entryTemplate;
    Engine::GameObject* _logEntryViewContainer = nullptr;
    int _currentLogPage = 0;

    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    // A negative page opens the newest one.
    void LoadLogPage(int page);
    void DebugActivated() override {}
    void DebugSwipe(Infrastructure::Debugging::SwipeDirection direction) override;

    // "<color=red>E: message</color><br>stack" for errors, "<color=yellow>W: message</color>"
    // for warnings, the message alone otherwise.
    static std::string FormatEntry(const LogDataEntry& entry);

private:
    Engine::UI::Text* EntryView(size_t index);
};

// Deletes every stored preference of the application.
class ClearPrefsDebugButton : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
};

// Mails the collected log to the support address.
class SendLogButton : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    std::string _supportAddress;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
};

}  // namespace Ruvo::Debugging
