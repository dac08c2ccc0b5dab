/*
 * A click plays the manager's shared clip once, without delay; an unset clip stays silent.
 */
#include "foundation/game/sound/ButtonSoundWhenClicked.h"

#include "foundation/game/sound/SoundManager.h"

void ButtonSoundWhenClicked::OnPointerClick(Engine::UI::PointerEventData&) {
    SoundManager* manager = SoundManager::Instance();
    manager->PlayUISfx(manager->ButtonClickedSound);
}
