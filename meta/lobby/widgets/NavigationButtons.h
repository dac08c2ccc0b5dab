#pragma once
// Two small buttons of the out-of-match screens: one opens a video page with the desktop's
// handler, the other goes back to the lobby menu.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace Ruvo::Lobby {

class UIOpenVideoURL : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    std::string youtubeUrl;
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
};

class BackToMenuButton : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
};

}  // namespace Ruvo::Lobby
