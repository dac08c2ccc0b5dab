/*
 * Moves text between the system clipboard and a text object, in the direction `task` sets.
 */
#include "foundation/game/ui/CopyPasteText.h"

#include "engine/ui/Clipboard.h"
#include "foundation/game/ui/InGameNotifications.h"

namespace Ruvo::Utils {

void CopyPasteText::OnPointerClick(Engine::UI::PointerEventData&) {
    auto* text = textToCopy.Get();
    if (task == TaskType::Copy) {
        // A live text object wins over stringToCopy, even when its text is empty.
        Engine::UI::Clipboard::SetText(text ? text->GetText() : stringToCopy);
        InGameNotifications::Show(NotificationType::GenericNotification, "", "Copied");
    } else {
        if (text) text->SetText(Engine::UI::Clipboard::GetText());
        InGameNotifications::Show(NotificationType::GenericNotification, "", "Paste");
    }
}

}  // namespace Ruvo::Utils
