/*
 * Each pointer click goes straight to a static engine or scene call, and neither handler reads the
 * event data or waits for a result.
 */
#include "meta/lobby/widgets/NavigationButtons.h"

#include "engine/core/Application.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::Lobby {

void UIOpenVideoURL::OnPointerClick(Engine::UI::PointerEventData&) { Engine::Application::OpenURL(youtubeUrl); }

void BackToMenuButton::OnPointerClick(Engine::UI::PointerEventData&) { Helpers::RuvoScenesManager::ActivateScene("Menu"); }

}  // namespace Ruvo::Lobby
