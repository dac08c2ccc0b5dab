/*
 * Turns a tap on the enrol button into a ticket purchase and carries its outcome to the screen,
 * the pop-up and the account. EnrollClickedCallback applies the local checks and hands over to
 * EnrollToTournament, which sends the request through Backend(); the reply goes on to
 * EnrollToTournamentSub, and from there to OnEnrollSuccess when the status is success. The
 * replaceable pair of request functions is the one piece of state held here; the tournament
 * travels along as a copy. The returned promise tells the caller when the purchase has settled,
 * not whether a ticket was bought.
 */
#include "meta/tournaments/TournamentEnrolment.h"

#include <algorithm>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/tournaments/TournamentEnrolmentHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "match/core/LocalPlayManager.h"
#include "meta/account/ClientServices.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrollPopup.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Harlo::Quindle::Lobby::QuindleResponseStatus;
using Harlo::Quindle::Utils::ListenerUtils;
using Ruvo::UI::FriendNotifications::InGameNotificationManager;
using Ruvo::UI::FriendNotifications::NotificationType;

TournamentEnrolment::Requests RealRequests() {
    TournamentEnrolment::Requests r;
    r.purchaseTicket = [](const std::string& id) { return std::make_shared<PurchaseTicketRequest>(id)->Send(); };
    r.buyLocalTicket = [](const std::string& id) { return Ruvo::Tournaments::LocalTournamentsManager::BuyTicket(id); };
    return r;
}

// The constant exists for its initializer, which registers the reset handler during static
// initialization, so no code has to call it. A runtime reset then puts the real requests back
// after a test has replaced them.
[[maybe_unused]] const bool g_resetTournamentEnrolment = [] {
    Engine::Runtime::AddResetHandler("TournamentEnrolment", [] { TournamentEnrolment::ResetBackend(); });
    return true;
}();

// Replaces the first "{0}" (three characters) with the number: "Complete {0} more matches to
// unlock!" with 2 becomes "Complete 2 more matches to unlock!". A text without the placeholder
// comes back unchanged.
std::string WithNumber(std::string text, int value) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

// Falls back to the error log when there is no generic pop-up to open, so the message is not lost
// and callers need no check of their own.
void ShowMessage(const std::string& title, const std::string& text) {
    if (auto* popup = Ruvo::UI::GenericPopupManager::Popup()) {
        popup->Open(title, text, TournamentEnrolment::OK_BUTTON, false).Done();
        return;
    }
    Engine::Log::Error("Tournament enrolment: " + title + ": " + text);
}

void NotifyNotEnoughCoins() {
    InGameNotificationManager::Notify(NotificationType::GenericNotification, "",
                                      InGameNotificationManager::NOT_ENOUGH_RUVO_COINS_MESSAGE);
}

void HideEnrollPopup() {
    if (auto* popup = TournamentEnrollPopup::Live()) popup->Hide();
}

}  // namespace

// Built on the first call, so it does not depend on the order in which static objects of other
// sources are initialized. The reference stays valid after ResetBackend, which assigns to the same
// object.
TournamentEnrolment::Requests& TournamentEnrolment::Backend() {
    static Requests requests = RealRequests();
    return requests;
}

void TournamentEnrolment::ResetBackend() { Backend() = RealRequests(); }

int TournamentEnrolment::AccountRuvoCoins() {
    auto* manager = Account::ClientServices::AccountManager();
    return manager ? manager->Account().RuvoCoins : 0;
}

// Locked characters do not count, whatever level they carry: unlocked ones at 3 and 7 and a locked
// one at 9 give 7. Without an account manager the result is 0, the same as with nothing unlocked.
int TournamentEnrolment::HighestRuvanLevel() {
    auto* manager = Account::ClientServices::AccountManager();
    if (!manager) return 0;
    int highest = 0;
    const Account::RuvoAccount account = manager->Account();  // a copy: iterate what stays alive
    for (const auto& [id, resources] : account.RuvansResources.Entries())
        if (resources.Unlocked) highest = std::max(highest, static_cast<int>(resources.Level));
    return highest;
}

// Coins equal to the price pass, as does a minimum level of 0 without an unlocked character. With
// no account manager the balance reads as 0, so a tournament with a price stops at the first
// check. The tutorial check is skipped for local tournaments.
Engine::Promise<void> TournamentEnrolment::EnrollClickedCallback(const TournamentDataClone& tournament) {
    if (AccountRuvoCoins() < tournament.ParticipationCost) {
        NotifyNotEnoughCoins();
        return Engine::Promise<void>::Resolved();
    }
    if (!tournament.IsLocal && !Match::LocalPlayManager::DidCompleteTutorialMatches()) {
        ShowMessage(TUTORIAL_TITLE, WithNumber(TUTORIAL_MESSAGE, Match::LocalPlayManager::TutorialMatchesLeft()));
        return Engine::Promise<void>::Resolved();
    }
    if (HighestRuvanLevel() < tournament.MinimumRuvanLevel) {
        ShowMessage(MINIMUM_LEVEL_TITLE, WithNumber(MINIMUM_LEVEL_MESSAGE, tournament.MinimumRuvanLevel));
        return Engine::Promise<void>::Resolved();
    }
    return EnrollToTournament(tournament);
}

Engine::Promise<void> TournamentEnrolment::EnrollToTournament(const TournamentDataClone& tournament) {
    // Shared by the local and the online request so both report a failure alike. It rejects again
    // after showing the message, which keeps the failure visible to whoever waits on the promise.
    const auto failed = [](const Engine::Error& error) {
        Engine::Log::Error("Tournament enrolment failed: " + Engine::ErrorMessage(error));
        ShowMessage(ERROR_TITLE, FAILED_ENROLL_MESSAGE);
        return Engine::Promise<void>::Rejected(FAILED_ENROLL_MESSAGE);
    };
    if (tournament.IsLocal) {
        // A failed purchase settles too, so the pop-up takes input again.
        return Backend()
            .buyLocalTicket(tournament.Id)
            .Then(
                [tournament](const Ruvo::Tournaments::BuyLocalTournamentResponseData& reply) {
                    // The lambda holds its own copy of the tournament because the reply may come
                    // after the caller's reference has ended. The promise resolves for a refused
                    // status too; EnrollToTournamentSub has told the player by then.
                    EnrollToTournamentSub(static_cast<int>(reply.status), reply.ticket_id, reply.ruvo_coins, tournament);
                    return Engine::Promise<void>::Resolved();
                },
                failed);
    }
    // A tournament already known as blocked stops before a request is sent. This check covers
    // online tournaments only, as the local branch has returned above.
    if (tournament.IsBlockedForAccount) {
        ShowEnrollCooldownBlockMessage();
        return Engine::Promise<void>::Rejected(ENROLL_COOLDOWN_BLOCK_MESSAGE);
    }
    return Backend()
        .purchaseTicket(tournament.Id)
        .Then(
            [tournament](const PurchaseTicketResponse& reply) {
                // The block status is handled here rather than in EnrollToTournamentSub because it
                // must reject the promise and mark the tournament, so that the next attempt stops
                // at the check above without a request.
                if (reply.status == QuindleResponseStatus::STATUS_FEATURE_BLOCK) {
                    ShowEnrollCooldownBlockMessage();
                    try {
                        TournamentDataUtils::SetTournamentAsBlockedForAccount(tournament.Id);
                    } catch (const std::exception& e) {
                        // Failing to store the mark is only logged: the player has seen the
                        // message, and the promise still rejects with the block text.
                        Engine::Log::Error("Tournament " + tournament.Id + " not marked blocked: " + e.what());
                    }
                    return Engine::Promise<void>::Rejected(ENROLL_COOLDOWN_BLOCK_MESSAGE);
                }
                EnrollToTournamentSub(static_cast<int>(reply.status), reply.ticket_id, reply.ruvo_coins, tournament);
                return Engine::Promise<void>::Resolved();
            },
            failed);
}

void TournamentEnrolment::EnrollToTournamentSub(int status, const std::string& ticketId, int newRuvoCoins,
                                                const TournamentDataClone& tournament) {
    if (status == static_cast<int>(QuindleResponseStatus::STATUS_NOT_ENOUGH2)) {
        NotifyNotEnoughCoins();
        return;
    }
    if (status != static_cast<int>(QuindleResponseStatus::STATUS_SUCCESS)) {
        Engine::Log::Error("Tournament enrolment in " + tournament.Id + " refused with status " + std::to_string(status));
        ShowMessage(ERROR_TITLE, FAILED_ENROLL_MESSAGE);
        return;
    }
    OnEnrollSuccess(ticketId, newRuvoCoins, tournament);
}

// The balance is the account's new total, not the amount spent. The tournament is then replaced by
// the store's version with the ticket, and the steps after that, from the started check to the
// listeners, work on that version.
void TournamentEnrolment::OnEnrollSuccess(const std::string& ticketId, int newRuvoCoinsBalance,
                                          const TournamentDataClone& purchased) {
    ListenerUtils::ExecuteListener<ITournamentEnrolmentScreen>(
        [&](ITournamentEnrolmentScreen& screen) { screen.ShowRuvoCoinsBalance(newRuvoCoinsBalance); });
    // Starts as the purchased copy, so if the store throws below, the enrolment still finishes
    // with usable data.
    TournamentDataClone tournament = purchased;
    try {
        // A local purchase has reloaded the local tournaments, which brought the ticket already.
        if (TournamentDataUtils::GetDataByTournamentId(purchased.Id).HasTicket)
            tournament = TournamentDataUtils::GetDataByTournamentId(purchased.Id);
        else
            tournament = TournamentDataUtils::AddTicketLocally(purchased.Id, ticketId);
    } catch (const std::exception& e) {
        Engine::Log::Error("Tournament " + purchased.Id + " ticket not stored: " + e.what());
    }
    // Hidden before the branch because a started tournament leaves for its information screen; for
    // a later one Show brings the pop-up back with the updated data.
    HideEnrollPopup();
    if (tournament.IsStarted()) {
        TournamentEnrolmentHooks::GoToTournamentInfoScreen(tournament.Id);
    } else {
        TournamentEnrolmentHooks::RegisterTournamentStartedNotification(static_cast<double>(tournament.SecondsToStart()),
                                                                        tournament.Name);
        ListenerUtils::ExecuteListener<ITournamentEnrolmentScreen>(
            [](ITournamentEnrolmentScreen& screen) { screen.LoadAndDisplayList(); });
        if (auto* popup = TournamentEnrollPopup::Live()) popup->Show(tournament);
    }
    if (auto* manager = Account::ClientServices::AccountManager()) manager->SetRuvoCoins(newRuvoCoinsBalance);
    ListenerUtils::ExecuteListener<ITournamentTicketPurchasedListener>([&](ITournamentTicketPurchasedListener& l) {
        l.OnTournamentTicketPurchased(tournament.Id, tournament.Name, tournament.ParticipationCost);
    });
}

void TournamentEnrolment::ShowEnrollCooldownBlockMessage() {
    ShowMessage(ENROLL_COOLDOWN_BLOCK_TITLE, ENROLL_COOLDOWN_BLOCK_MESSAGE);
    HideEnrollPopup();
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
