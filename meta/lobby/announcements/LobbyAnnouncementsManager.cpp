/*
 * Keeps one queue of announcements per scene name and plays a scene's queue one entry at a time.
 * Queued entries get the chance to absorb a new one before it is appended. Playing is a chain:
 * ShowNext takes the front entry, runs it and calls itself when that entry's promise resolves. All
 * the state is in one map, which the runtime reset handler empties.
 */
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"

#include <deque>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Ruvo::Lobby {
namespace {

// A function-local static is built on first use, so the map is ready even for a call made during
// static initialisation.
std::map<std::string, std::deque<std::shared_ptr<ILobbyAnnouncement>>>& Pending() {
    static std::map<std::string, std::deque<std::shared_ptr<ILobbyAnnouncement>>> pending;
    return pending;
}

[[maybe_unused]] const bool g_resetRegisteredLobbyAnnouncementsManager = [] {
    Engine::Runtime::AddResetHandler("Lobby announcements", [] { LobbyAnnouncementsManager::ResetForNewRuntime(); });
    return true;
}();

// The menu is held as a bare pointer through the whole chain, so it must outlive it. A rejected
// Execute ends the chain and rejects done; entries behind it stay queued.
void ShowNext(ILobbyMenuInterface* menu, std::string scene, Engine::Promise<void> done) {
    if (!LobbyAnnouncementsManager::HasPendingAnnouncement(scene)) {
        done.Resolve();
        return;
    }
    auto next = LobbyAnnouncementsManager::DequeuePendingAnnouncementData(scene);
    // Capturing next keeps the announcement alive until its promise settles, as the queue no
    // longer owns it.
    next->Execute(*menu).Then([menu, scene, done, next]() mutable { ShowNext(menu, scene, done); },
                              [done](const Engine::Error& e) mutable {
                                  if (done.IsPending()) done.Reject(e);
                              });
}

}  // namespace

void LobbyAnnouncementsManager::ResetForNewRuntime() { Pending().clear(); }

void LobbyAnnouncementsManager::EnqueuePendingAnnouncement(std::shared_ptr<ILobbyAnnouncement> announcement,
                                                           const std::string& targetScene) {
    if (!announcement) return;
    auto& queue = Pending()[targetScene];
    // The first queued entry that accepts the merge ends the search, so the new one takes no place
    // of its own.
    for (auto& queued : queue)
        if (queued->TryMergeAnnouncement(*announcement)) return;
    queue.push_back(std::move(announcement));
}

bool LobbyAnnouncementsManager::HasPendingAnnouncement(const std::string& targetScene) {
    // find, unlike operator[], creates no empty queue for a scene that is merely asked about.
    auto it = Pending().find(targetScene);
    return it != Pending().end() && !it->second.empty();
}

std::shared_ptr<ILobbyAnnouncement> LobbyAnnouncementsManager::DequeuePendingAnnouncementData(const std::string& targetScene) {
    if (!HasPendingAnnouncement(targetScene)) {
        Engine::Log::Error("There are no pending rewards. make sure to call HasPendingReward before calling GetPendingRewardData");
        return nullptr;
    }
    auto& queue = Pending()[targetScene];
    auto next = queue.front();
    queue.pop_front();
    return next;
}

Engine::Promise<void> LobbyAnnouncementsManager::ShowPendingAnnouncement(ILobbyMenuInterface& menuInterface,
                                                                         const std::string& originScene) {
    Engine::Promise<void> done;
    // With an empty queue the promise is already resolved on return.
    ShowNext(&menuInterface, originScene, done);
    return done;
}

}  // namespace Ruvo::Lobby
