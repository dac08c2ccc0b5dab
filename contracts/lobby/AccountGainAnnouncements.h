#pragma once
// The lobby announcements an account commit queues (LobbyAnnouncementsManager's pending queue
// of a scene): gains of stars, XP, gems, coins and character power, and a match type's new box
// and token counts. The lobby subsystem installs the queue; until then nothing is shown.
#include <functional>
#include <string>

#include "contracts/ui/FlyingResourceTypes.h"

enum class AccountGainAnnouncementKind {
    StarsGained = 0,              // StarsGainedAnnouncement(delta, origin)
    XpGained = 1,                 // XpGainedAnnouncement(delta, origin)
    GemsGained = 2,               // GemsGainedAnnouncement(resourceTarget, delta, origin)
    RuvoCoinsGained = 3,          // RuvoCoinsGainedAnnouncement(resourceTarget, delta, origin)
    CurrentRuvanPowerGained = 4,  // CurrentRuvanPowerGainedAnnouncement(resourceTarget, delta, origin)
    RestOfRuvansPowerGained = 5,  // RestOfRuvansPowerGainedAnnouncement(resourceTarget, delta, origin)
    MatchBoxesAndTokensUpdate = 6,  // MatchBoxesAndTokensUpdateAnnouncement(matchType, boxes, tokens)
};

struct AccountGainAnnouncement {
    AccountGainAnnouncementKind Kind = AccountGainAnnouncementKind::StarsGained;
    int Delta = 0;           // the gain (at least 1)
    int ResourceTarget = 0;  // the balance the lobby counter animates to (gems, coins)
    Ruvo::UI::ReceivedResourcesOrigin Origin = Ruvo::UI::ReceivedResourcesOrigin::None;
    std::string MatchType;   // box and token update only
    int Boxes = 0;
    int Tokens = 0;
};

class LobbyAnnouncementHooks {
public:
    // LobbyAnnouncementsManager.EnqueuePendingAnnouncement(announcement, targetScene): queued in
    // the scene's queue unless a queued one of the same kind and origin takes it in.
    static inline std::function<void(const AccountGainAnnouncement& announcement, const std::string& targetScene)>
        EnqueuePendingAnnouncement = [](const AccountGainAnnouncement&, const std::string&) {};
};
