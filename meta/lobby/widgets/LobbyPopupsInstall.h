#pragma once
// The lobby's two pop-ups in the client's pop-up manager: the party invitation and the shared
// two-button question, made in code under the manager when the shell makes it. Client only;
// idempotent.
namespace Ruvo::Lobby {

inline constexpr const char* TeamInvitePopupObjectName = "TeamInvitePopup";
inline constexpr const char* TwoButtonPopupObjectName = "Generic2ButtonPopup";

void InstallLobbyPopups();

}  // namespace Ruvo::Lobby
