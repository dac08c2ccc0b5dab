#pragma once
// The party's part of the client: the nine party messages registered with the lobby client,
// the party answers behind the match's and the shell's hooks (PartyHooks, LobbyMatchHooks:
// members, characters, the leader, ready states) and the one persistent party event listener.
// Client only; idempotent.
namespace Ruvo::Lobby::Party {

void InstallParty();

}  // namespace Ruvo::Lobby::Party
