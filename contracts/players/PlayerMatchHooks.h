#pragma once
// The players' match-wide managers as the match core calls them: invincibility and bubble
// shields. The players install the real operations; until then they do nothing.
#include <functional>

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {
class IPlayer;
}

class PlayerMatchHooks {
public:
    // PlayersInvincibilityManager.SetPlayerInvincibility(player, durationSeconds).
    static inline std::function<void(Ruvo::Match::IPlayer&, float)> SetPlayerInvincibility =
        [](Ruvo::Match::IPlayer&, float) {};
    // MatchBubbleShieldsManager.AuthorityCreateBubbleShieldEventsOnReconnect(player).
    static inline std::function<void(Ruvo::Match::IPlayer&)> AuthorityCreateBubbleShieldEventsOnReconnect =
        [](Ruvo::Match::IPlayer&) {};
    // MatchBubbleShieldsManager.AuthorityCreateInstantBuubleShieldEvent(player).
    static inline std::function<void(Ruvo::Match::IPlayer&)> AuthorityCreateInstantBubbleShieldEvent =
        [](Ruvo::Match::IPlayer&) {};
    // MatchBubbleShieldsManager.AuthorityCreateBubbleShieldEventBeforeRespawn(player, connection
    // or null for all clients).
    static inline std::function<void(Ruvo::Match::IPlayer&, Engine::Net::Connection*)>
        AuthorityCreateBubbleShieldEventBeforeRespawn = [](Ruvo::Match::IPlayer&, Engine::Net::Connection*) {};
};
