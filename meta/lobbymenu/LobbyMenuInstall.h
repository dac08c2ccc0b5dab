#pragma once
// The client's lobby home and match-type selection: their scenes registered with the scene
// manager ("Menu", "MatchTypeSelection", and the card template), and the start-up's and the
// account's hooks into them. Idempotent.
namespace Engine {
class GameObject;
}

namespace Ruvo::Lobby {

class LobbyMenuManager;

void InstallLobbyMenu();

// The lobby home's objects: the screen with its party panel, the match-type card, the
// counters, badges, buttons and overlay, each a named child of the screen's object.
LobbyMenuManager* BuildLobbyMenuScreen();
// One match-type card with its box widget, under `parent`.
void BuildMatchTypeSelectionCard(Engine::GameObject& card);

}  // namespace Ruvo::Lobby
