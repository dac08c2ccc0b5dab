#pragma once
// The claims a mail's rewards go through, owned by the account's claim flow: the prize package
// ("claim_package" with the package, the tournament, the local flag and the mail id; the claim
// ceremony; the account transactions) and the tournament stars ("claim_tournament_stars" with the
// ticket, the local flag and the mail id; the stars gain). Each resolves once its claim is done;
// `origin` is the flying-resources origin the gains fly from. Until the claim flow installs them,
// both reject and nothing is claimed.
#include <functional>
#include <string>

#include "engine/core/Promise.h"

namespace Ruvo::Account {

struct MailPackageClaim {
    std::string packageId;
    std::string tournamentId;
    bool isLocalTournament = false;
    std::string mailId;
};

struct MailStarsClaim {
    std::string ticketId;
    bool isLocalTournament = false;
    std::string mailId;
    int stars = 0;
};

class MailClaims {
public:
    static inline std::function<Engine::Promise<void>(const MailPackageClaim&, int origin)> ClaimPrizePackage =
        [](const MailPackageClaim&, int) { return Engine::Promise<void>::Rejected("the package claim is not installed"); };
    static inline std::function<Engine::Promise<void>(const MailStarsClaim&, int origin)> ClaimTournamentStars =
        [](const MailStarsClaim&, int) { return Engine::Promise<void>::Rejected("the stars claim is not installed"); };
};

}  // namespace Ruvo::Account
