#pragma once
// On click, copies a text to the system clipboard ("Copied") or pastes the clipboard into a
// text ("Paste"), and says so with a generic in-game notification.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Text.h"

namespace Ruvo::Utils {

class CopyPasteText : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    enum class TaskType { Copy = 0, Paste = 1 };
    TaskType task = TaskType::Copy;
    Engine::Handle<Engine::UI::Text> textToCopy;
    std::string stringToCopy;

    void SetStringToCopy(const std::string& copyString) { stringToCopy = copyString; }
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
};

}  // namespace Ruvo::Utils
