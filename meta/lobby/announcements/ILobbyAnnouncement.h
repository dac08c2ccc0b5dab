#pragma once
// One queued change of the account that a screen plays when it is shown.
#include "engine/core/Promise.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"

namespace Ruvo::Lobby {

class ILobbyAnnouncement {
public:
    virtual ~ILobbyAnnouncement() = default;
    // Resolves when the announcement has finished playing.
    virtual Engine::Promise<void> Execute(ILobbyMenuInterface& lobbyMenuInterface) = 0;
    // True when this announcement absorbed `other` (which is then not queued).
    virtual bool TryMergeAnnouncement(const ILobbyAnnouncement& other) = 0;
};

}  // namespace Ruvo::Lobby
