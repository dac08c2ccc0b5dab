#pragma once
// The client's persistent shell UI, made in code with the first client scene: the pop-up manager
// with its pop-ups and the main loading screen with its application and match views; also the
// template of the generic loading screen. Once per process (a reset reloads the first scene and
// finds them), none on the dedicated server.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::UI::PersistentShellUI {

// Makes one pop-up under `popups` (the manager's object) and sets its field on `manager`: the
// pop-ups of the screens above the shell (party invitation, two-button question) come this way.
using PopupBuilder = std::function<void(GenericPopupManager& manager, Engine::GameObject& popups)>;
// Adds the builder `name`, or replaces the one of that name; run by every later Create.
void AddPopupBuilder(const std::string& name, PopupBuilder builder);

// The object names of what Create makes.
inline constexpr const char* PopupManagerObjectName = "GenericPopupManager";
inline constexpr const char* LoadingScreenObjectName = "LoadingScreen";
inline constexpr const char* LoadingPortraitTemplate = "UI/LoadingPanelCharacterPortrait";

// Makes what is missing of the pop-up manager and the main loading screen; nothing on the
// dedicated server. They keep themselves across scene loads once started.
void Create();

}  // namespace Ruvo::UI::PersistentShellUI
