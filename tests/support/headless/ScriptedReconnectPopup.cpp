/*
 * Builds the reconnect pop-up as engine objects and lets a script answer it. Install must run
 * first: until then the handle holds no pop-up, and both other calls return false.
 */
#include "tests/support/headless/ScriptedReconnectPopup.h"

#include "engine/core/Object.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Testing::Headless {

void ScriptedReconnectPopup::Install() {
    Engine::GameObject* holder = Engine::GameObject::Create("HeadlessPopups");
    auto* manager = holder->AddComponent<UI::GenericPopupManager>();
    Engine::GameObject* object = Engine::GameObject::Create("ReconnectPopup", holder);
    _popup = Engine::Handle<UI::GenericPopup>(object->AddComponent<UI::GenericPopup>());
    manager->_reconnectPopup = _popup;
}

bool ScriptedReconnectPopup::IsOpen() const {
    const UI::GenericPopup* popup = _popup.Get();
    return popup && popup->IsOpen();
}

bool ScriptedReconnectPopup::Answer() {
    // The handle is looked up on each call, and a null result counts as nothing to answer.
    UI::GenericPopup* popup = _popup.Get();
    if (!popup || !popup->IsOpen()) return false;
    popup->CloseCallback();
    return true;
}

}  // namespace Ruvo::Testing::Headless
