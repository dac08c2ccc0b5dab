/*
 * Loads scene bundles behind the main loading screen, and destroys a transform's children. The
 * three loaders share one helper that shows the screen, passes progress to it and hides it on
 * success; with no main screen the load runs all the same.
 */
#include "meta/utils/MenuNavigationUtils.h"

#include <vector>

#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/LoadingScreen.h"
#include "shell/ui/LoadingScreenDisplaySettings.h"

namespace Ruvo::OutOfMatch::Utils {

namespace {

Engine::Promise<void> LoadBundle(Helpers::ScenesBundle bundle) {
    if (auto* screen = UI::LoadingScreen::Main()) screen->Show(UI::LoadingScreenDisplaySettings::CreateAppLoading());
    return Helpers::RuvoScenesManager::LoadSceneBundle(bundle, 2, [](float p) {
               MenuNavigationUtils::OnSceneLoadProgressChanged(p);
           })
        .Then([] {
            if (auto* screen = UI::LoadingScreen::Main()) screen->Hide();
        });
}

}  // namespace

void MenuNavigationUtils::OnSceneLoadProgressChanged(float progress) {
    if (auto* screen = UI::LoadingScreen::Main()) screen->SetLoadingProgress(progress);
}

Engine::Promise<void> MenuNavigationUtils::LoadMainMenu() { return LoadBundle(Helpers::ScenesBundle::LobbyMenu); }
// Done() ends the chain here, so unlike with LoadMainMenu the caller gets nothing to wait on.
void MenuNavigationUtils::LoadTournamentInfo() { LoadBundle(Helpers::ScenesBundle::TournamentInfo).Done(); }
void MenuNavigationUtils::LoadTournamentsLobby() { LoadBundle(Helpers::ScenesBundle::TournamentsLobby).Done(); }

}  // namespace Ruvo::OutOfMatch::Utils

Engine::Transform& TransformExtensions::DestroyChildren(Engine::Transform& transform) {
    // The loop walks a local list, so it does not depend on the owner's child list staying
    // unchanged while objects are destroyed.
    const std::vector<Engine::GameObject*> children = transform.Owner().Children();
    for (Engine::GameObject* child : children) Engine::Destroy(child);
    return transform;
}
