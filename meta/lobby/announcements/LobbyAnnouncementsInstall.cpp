/*
 * Turns account gain records into lobby announcement objects and queues them for a scene. The hook
 * installed here passes each record through Make and gives the result to LobbyAnnouncementsManager
 * together with the scene name. Until the install function has run, this path from the hook to the
 * queue does not exist.
 */
#include "meta/lobby/announcements/LobbyAnnouncementsInstall.h"

#include <memory>

#include "contracts/lobby/AccountGainAnnouncements.h"
#include "meta/lobby/announcements/LobbyAnnouncements.h"
#include "meta/lobby/announcements/LobbyAnnouncementsManager.h"

namespace Ruvo::Lobby {
namespace {

std::shared_ptr<ILobbyAnnouncement> Make(const AccountGainAnnouncement& a) {
    using K = AccountGainAnnouncementKind;
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a newly added kind.
    switch (a.Kind) {
        case K::StarsGained: return std::make_shared<StarsGainedAnnouncement>(a.Delta, a.Origin);
        case K::XpGained: return std::make_shared<XpGainedAnnouncement>(a.Delta, a.Origin);
        case K::GemsGained: return std::make_shared<GemsGainedAnnouncement>(a.ResourceTarget, a.Delta, a.Origin);
        case K::RuvoCoinsGained: return std::make_shared<RuvoCoinsGainedAnnouncement>(a.ResourceTarget, a.Delta, a.Origin);
        case K::CurrentRuvanPowerGained:
            return std::make_shared<CurrentRuvanPowerGainedAnnouncement>(a.ResourceTarget, a.Delta, a.Origin);
        case K::RestOfRuvansPowerGained:
            return std::make_shared<RestOfRuvansPowerGainedAnnouncement>(a.ResourceTarget, a.Delta, a.Origin);
        case K::MatchBoxesAndTokensUpdate:
            return std::make_shared<MatchBoxesAndTokensUpdateAnnouncement>(a.MatchType, a.Boxes, a.Tokens);
    }
    // Reached for a Kind value outside the cases; EnqueuePendingAnnouncement drops the null.
    return nullptr;
}

}  // namespace

void InstallLobbyAnnouncements() {
    LobbyAnnouncementHooks::EnqueuePendingAnnouncement = [](const AccountGainAnnouncement& a, const std::string& scene) {
        LobbyAnnouncementsManager::EnqueuePendingAnnouncement(Make(a), scene);
    };
}

}  // namespace Ruvo::Lobby
