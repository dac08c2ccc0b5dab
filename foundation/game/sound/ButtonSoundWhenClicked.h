#pragma once
// Plays the shared button-click sound when its button is clicked.
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

class ButtonSoundWhenClicked : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
};
