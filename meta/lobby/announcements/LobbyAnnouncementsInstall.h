#pragma once
// Puts the lobby's announcement queue behind the account's commits (LobbyAnnouncementHooks):
// each gain the account announces becomes the announcement of its kind in the target scene's
// queue. The client calls it at start.
namespace Ruvo::Lobby {
void InstallLobbyAnnouncements();
}
