#pragma once
// Enrolling in a tournament from its enrolment pop-up: the checks before the purchase (coins,
// the tutorial matches for an online tournament, a character at the minimum level), the
// ticket purchase of an online tournament ("purchase_tournament_ticket") or of a local one
// (the local tournaments manager), and the outcome by the reply's status. After a success the
// store holds the new ticket, the account the new coins, and a started tournament opens its
// information screen; one that starts later shows in the pop-up again as registered.
//
// The tournaments screen these operations run on hears what it shows through
// ITournamentEnrolmentScreen (any active component implementing it); the information screen
// and the start reminder are reached through contracts/tournaments/TournamentEnrolmentHooks.h.
// Main thread only.
#include <functional>
#include <string>

#include "engine/core/Promise.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/tournaments/TournamentMessages.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

// Every implementer hears each ticket bought (the analytics, the attribution and the social
// events report it).
class ITournamentTicketPurchasedListener {
public:
    virtual ~ITournamentTicketPurchasedListener() = default;
    virtual void OnTournamentTicketPurchased(const std::string& tournamentId, const std::string& name,
                                             int participationCost) = 0;
};

// What an enrolment changes on the tournaments screen: its coin counter, and its list, loaded
// and displayed again (the store serves it without a request, with the new ticket).
class ITournamentEnrolmentScreen {
public:
    virtual ~ITournamentEnrolmentScreen() = default;
    virtual void ShowRuvoCoinsBalance(int ruvoCoins) = 0;
    virtual void LoadAndDisplayList() = 0;
};

class TournamentEnrolment {
public:
    static constexpr const char* FAILED_ENROLL_MESSAGE = "Failed to enroll to tournament.\nPlease try again";
    static constexpr const char* ENROLL_COOLDOWN_BLOCK_TITLE = "Enroll Failed";
    static constexpr const char* ENROLL_COOLDOWN_BLOCK_MESSAGE = "You are not allowed to purchase a ticket at the moment";
    static constexpr const char* TOURNAMENT_INFO_SCENE = "Tournament Info";
    static constexpr const char* ERROR_TITLE = "ERROR";
    static constexpr const char* OK_BUTTON = "OK";
    static constexpr const char* TUTORIAL_TITLE = "Oops!";
    static constexpr const char* TUTORIAL_MESSAGE = "Complete {0} more matches to unlock!";
    static constexpr const char* MINIMUM_LEVEL_TITLE = "No ruvan in minimum level";
    static constexpr const char* MINIMUM_LEVEL_MESSAGE =
        "To participate in this tournament, you need a ruvan upgraded to power level {0}";

    // The two purchases; the real lobby requests unless a test puts its own.
    struct Requests {
        std::function<Engine::Promise<PurchaseTicketResponse>(const std::string& tournamentId)> purchaseTicket;
        std::function<Engine::Promise<Ruvo::Tournaments::BuyLocalTournamentResponseData>(const std::string& tournamentId)>
            buyLocalTicket;
    };
    static Requests& Backend();
    static void ResetBackend();

    // The checks in order (each that stops resolves): coins below the price, an online
    // tournament before the tutorial matches are done, no character at the minimum level;
    // otherwise the purchase's promise.
    static Engine::Promise<void> EnrollClickedCallback(const TournamentDataClone& tournament);
    // Resolves after a handled reply; rejects with ENROLL_COOLDOWN_BLOCK_MESSAGE for a blocked
    // tournament (no request) or reply 604, and with FAILED_ENROLL_MESSAGE when the request
    // fails (online or local), after showing the "ERROR" pop-up.
    static Engine::Promise<void> EnrollToTournament(const TournamentDataClone& tournament);
    // 0: success; 408: the not-enough-coins notification; any other: the "ERROR" pop-up.
    static void EnrollToTournamentSub(int status, const std::string& ticketId, int newRuvoCoins,
                                      const TournamentDataClone& tournament);
    static void OnEnrollSuccess(const std::string& ticketId, int newRuvoCoinsBalance, const TournamentDataClone& tournament);
    // The "Enroll Failed" pop-up; the enrolment pop-up hides.
    static void ShowEnrollCooldownBlockMessage();

    // The highest level among the account's unlocked characters; 0 without one.
    static int HighestRuvanLevel();
    static int AccountRuvoCoins();
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
