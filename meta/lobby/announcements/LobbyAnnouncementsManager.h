#pragma once
// The announcements waiting for each screen scene, first in first out; a newly queued one may
// be absorbed by a queued one of the same kind and origin. The queues live for the run.
#include <memory>
#include <string>

#include "engine/core/Promise.h"
#include "meta/lobby/announcements/ILobbyAnnouncement.h"

namespace Ruvo::Lobby {

class LobbyAnnouncementsManager {
public:
    static void EnqueuePendingAnnouncement(std::shared_ptr<ILobbyAnnouncement> announcement, const std::string& targetScene);
    static bool HasPendingAnnouncement(const std::string& targetScene);
    // The next one of the scene, taken off its queue; null (logged) when there is none.
    static std::shared_ptr<ILobbyAnnouncement> DequeuePendingAnnouncementData(const std::string& targetScene);
    // Plays the scene's queue until it is empty (announcements queued meanwhile included).
    static Engine::Promise<void> ShowPendingAnnouncement(ILobbyMenuInterface& menuInterface, const std::string& originScene);
    static void ResetForNewRuntime();
};

}  // namespace Ruvo::Lobby
