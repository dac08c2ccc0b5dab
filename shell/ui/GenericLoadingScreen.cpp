/*
 * Gives static Show and Hide calls one shared cover to act on, created from its template when
 * first needed. Awake registers the instance, and visibility is switched on a child container, so
 * the registered object itself stays active.
 */
#include "shell/ui/GenericLoadingScreen.h"

#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::UI {

void GenericLoadingScreen::Awake() {
    // A rejected instance never reaches _instance, so on the dedicated server Current stays null
    // and Show and Hide do nothing.
    if (Bootstrap::IsDedicatedServer() || (Current() && Current() != this)) {
        Engine::Log::Info("Destroying GenericLoadingScreen");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<GenericLoadingScreen>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

GenericLoadingScreen* GenericLoadingScreen::GetOrCreate() {
    if (!Current()) {
        if (!Engine::SceneManager::HasTemplate(TEMPLATE_PATH)) {
            Engine::Log::Error(std::string("GenericLoadingScreen: no template ") + TEMPLATE_PATH);
            return nullptr;
        }
        Engine::SceneManager::Instantiate(TEMPLATE_PATH);
    }
    // Read again after creation, because Awake decides whether the new object becomes the
    // instance.
    return Current();
}

void GenericLoadingScreen::Show() {
    auto* screen = GetOrCreate();
    if (!screen) return;
    const bool tournament = TournamentContext::IsTournamentContext();
    // Chosen at each Show and before the container appears, so the wrong background is not seen.
    if (auto* regular = screen->_regularBackgroundContainer.Get()) regular->SetActive(!tournament);
    if (auto* background = screen->_tournamentsBackgroundContainer.Get()) background->SetActive(tournament);
    if (auto* container = screen->_container.Get()) container->SetActive(true);
}

void GenericLoadingScreen::Hide() {
    auto* screen = GetOrCreate();
    if (!screen) return;
    if (auto* container = screen->_container.Get()) container->SetActive(false);
}

bool GenericLoadingScreen::IsShown() {
    // Uses Current, so asking creates nothing; no screen counts as hidden.
    auto* screen = Current();
    auto* container = screen ? screen->_container.Get() : nullptr;
    return container && container->ActiveSelf();
}

}  // namespace Ruvo::UI
