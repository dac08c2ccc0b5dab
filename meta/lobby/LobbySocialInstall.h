#pragma once
// The lobby's social side of the client: the portraits catalogue and the pending login
// messages behind the start-up's hooks, and the character reveal behind the gain flow's. Client
// only; idempotent.
namespace Ruvo::Lobby {

void InstallLobbySocial();

}  // namespace Ruvo::Lobby
