#pragma once
// The lobby's social side of the client: the portraits catalogue and the pending login
// messages behind the start-up's hooks, the character reveal behind the gain flow's, the scenes
// of the friends, settings, account and reveal screens, and the account screen's name prompt.
// Client only; idempotent.
namespace Ruvo::Lobby {

void InstallLobbySocial();

}  // namespace Ruvo::Lobby
