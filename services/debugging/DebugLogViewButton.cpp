/*
 * Shows the collected log one page at a time and serves the panel's two other buttons. A click or
 * a swipe ends in LoadLogPage, which fetches the entries, hides the old views and fills one view
 * per entry through EntryView and FormatEntry. The page number is kept between calls so that
 * swipes can step from it.
 */
#include "services/debugging/DebugLogViewButton.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Ruvo::Debugging {

using Infrastructure::Debugging::SwipeDirection;

// Only the error kinds carry their stack trace. The return after the switch covers a value outside
// the enum.
std::string DebugLogViewButton::FormatEntry(const LogDataEntry& entry) {
    switch (entry.type) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception: return "<color=red>E: " + entry.message + "</color><br>" + entry.stacktrace;
        case LogType::Warning: return "<color=yellow>W: " + entry.message + "</color>";
        case LogType::Log: return entry.message;
    }
    return entry.message;
}

void DebugLogViewButton::OnPointerClick(Engine::UI::PointerEventData&) { LoadLogPage(-1); }

// Returns the view at this position, adding one at the container's end if it is missing. Callers
// go up from 0, so a new view lands at the index asked for. Gives null without a container or when
// no Text is found.
Engine::UI::Text* DebugLogViewButton::EntryView(size_t index) {
    if (!_logEntryViewContainer) return nullptr;
    const auto& children = _logEntryViewContainer->Children();
    Engine::GameObject* view = index < children.size() ? children[index] : nullptr;
    if (!view) {
        if (!_entryTemplate.empty()) {
            view = Engine::SceneManager::Instantiate(_entryTemplate, _logEntryViewContainer);
        } else {
            view = Engine::GameObject::Create("LogEntry", _logEntryViewContainer);
            view->AddComponent<Engine::UI::RectTransform>();
            view->AddComponent<Engine::UI::Text>();
        }
    }
    auto* text = view->GetComponent<Engine::UI::Text>();
    // A template may hold its Text one level down; deeper levels are not searched.
    if (!text)
        for (auto* child : view->Children())
            if ((text = child->GetComponent<Engine::UI::Text>())) break;
    return text;
}

void DebugLogViewButton::LoadLogPage(int page) {
    const auto entries = LogCollector::GetLogEntries();
    const int count = int(entries.size());
    // Pages count from 0 with the oldest entries first: 45 entries give 45 / 20 = 2, and page 2
    // shows entries 40 to 44.
    const int lastPage = count / PageSize;
    if (page < 0) page = lastPage;
    if (_logPanel) _logPanel->SetActive(true);
    _currentLogPage = std::clamp(page, 0, lastPage);
    const int first = std::clamp(page * PageSize, 0, count);
    const int end = std::min(first + PageSize, count);
    // Views left over from a fuller page would otherwise stay visible below a shorter one; the
    // loop below shows again those it fills.
    if (_logEntryViewContainer)
        for (auto* child : _logEntryViewContainer->Children()) child->SetActive(false);
    for (int i = first; i < end; ++i) {
        auto* text = EntryView(size_t(i - first));
        if (!text) continue;
        text->GetGameObject().SetActive(true);
        std::string body;
        // A failure costs only this entry, whose view shows the error text, and the rest of the
        // page still loads.
        try {
            body = FormatEntry(entries[size_t(i)]);
        } catch (const std::exception& e) {
            text->SetText(std::string("<color=red>    ERROR LOADING LOG: ") + e.what() + "</color>");
            continue;
        }
        char index[16];
        // Four digits are a minimum, so 7 becomes "0007" and 12345 stays whole; the buffer has
        // room for any 32-bit int.
        std::snprintf(index, sizeof index, "%04d", i);
        text->SetText(std::string(index) + ": " + body + "<br>============");
    }
}

void DebugLogViewButton::DebugSwipe(SwipeDirection direction) {
    // The detector reports swipes whether or not the log is open, so they are ignored while the
    // panel is hidden.
    if (!_logPanel || !_logPanel->ActiveSelf()) return;
    // From page 0 this asks for page -1, which opens the newest page.
    if (direction == SwipeDirection::Right) LoadLogPage(_currentLogPage - 1);
    else if (direction == SwipeDirection::Left) LoadLogPage(_currentLogPage + 1);
}

void ClearPrefsDebugButton::OnPointerClick(Engine::UI::PointerEventData&) { Engine::PlayerPrefs::DeleteAll(); }

void SendLogButton::OnPointerClick(Engine::UI::PointerEventData&) { LogCollector::EmailLog(_supportAddress); }

}  // namespace Ruvo::Debugging
