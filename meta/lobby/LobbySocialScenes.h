#pragma once
// The object trees of the lobby's social screens ("FriendsScreen", "Settings",
// "AccountInfoScreen", "Ruvan Reveal"), their row templates, and the pieces other lobby screens
// put on their own objects: a portrait widget and the login messages overlay. Each piece is a
// named child of its parent so that tests and the scene content find it by name.
#include <string>

namespace Engine {
class GameObject;
}

namespace Ruvo::OutOfMatch::AccountPortraits {
class PortraitController;
}

namespace Ruvo::Lobby {

class LoginMessagesManager;

// Registers the four screens' scenes and the templates of their rows; idempotent.
void RegisterLobbySocialScenes();

// A portrait (its picture through the image cache, a number badge, and a button when
// `clickable`) as the child `name` of `parent`.
OutOfMatch::AccountPortraits::PortraitController* BuildPortrait(Engine::GameObject& parent, const std::string& name,
                                                                 bool clickable);
// The same on `object` itself (a template's root).
OutOfMatch::AccountPortraits::PortraitController* BuildPortraitOn(Engine::GameObject& object, bool clickable);
// The login messages overlay (hidden) with its regular and tournament-win views, as the child
// "LoginMessages" of `parent`.
LoginMessagesManager* BuildLoginMessagesOverlay(Engine::GameObject& parent);

// The screens' roots, as their scenes build them.
void BuildFriendsScreen();
void BuildSettingsScreen();
void BuildAccountInfoScreen();
void BuildRuvanRevealScreen();

}  // namespace Ruvo::Lobby
