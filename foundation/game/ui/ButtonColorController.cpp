/*
 * Toggles each live container by comparing its record's colour with the chosen one; a colour
 * without a record hides them all.
 */
#include "foundation/game/ui/ButtonColorController.h"

void ButtonColorController::SetButtonColor(ButtonColor color) {
    for (auto& record : buttonColorContainers)
        for (auto& container : record.Containers)
            if (auto* object = container.Get()) object->SetActive(record.ButtonColor == color);
}
