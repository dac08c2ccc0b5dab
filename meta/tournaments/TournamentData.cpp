/*
 * Decides which state a tournament is in from its status text, its local start and end times and
 * the current time. The rules are static functions that take these values as arguments, and the
 * TournamentData methods pass in their own fields and Now().
 */
#include "meta/tournaments/TournamentData.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

LocalTime TournamentStateRules::Now() { return Engine::Time::WallNow(); }

bool TournamentStateRules::IsOpen(const std::string& status, LocalTime end, LocalTime now) {
    return status == TournamentData::TOURNAMENT_STATUS_OPEN && end > now;
}

bool TournamentStateRules::IsStarted(LocalTime start, LocalTime now) { return start < now; }

bool TournamentStateRules::IsClosed(const std::string& status, LocalTime end, LocalTime now) {
    // Either sign is enough: a past end closes the tournament even while the status still says
    // open.
    return end < now || status == TournamentData::TOURNAMENT_STATUS_CLOSED;
}

bool TournamentStateRules::IsClosing(const std::string& status, LocalTime end, LocalTime now) {
    return status == TournamentData::TOURNAMENT_STATUS_CLOSING ||
           (IsClosed(status, end, now) && status == TournamentData::TOURNAMENT_STATUS_OPEN);
}

LocalTime TournamentStateRules::RegistrationClosed(LocalTime end) {
    const std::chrono::seconds window =
        Bootstrap::Settings ? Bootstrap::Settings->TournamentClosedRegistrationTimeSpan : std::chrono::hours(2);
    // With the default window, an end at 18:00 closes registration at 16:00.
    return end - window;
}

bool TournamentData::IsOpen() const { return TournamentStateRules::IsOpen(status, EndTime, TournamentStateRules::Now()); }
bool TournamentData::IsStarted() const { return TournamentStateRules::IsStarted(StartTime, TournamentStateRules::Now()); }
bool TournamentData::IsClosed() const {
    return TournamentStateRules::IsClosed(status, EndTime, TournamentStateRules::Now());
}
bool TournamentData::IsOngoing() const { return IsStarted() && !IsClosed(); }
bool TournamentData::IsClosing() const {
    return TournamentStateRules::IsClosing(status, EndTime, TournamentStateRules::Now());
}
// The closing check matters when the status turns to calculating results before EndTime, as
// IsClosed is still false then.
bool TournamentData::IsPlayable() const { return HasTicket() && IsStarted() && !IsClosed() && !IsClosing(); }
LocalTime TournamentData::RegistrationClosedDateTime() const { return TournamentStateRules::RegistrationClosed(EndTime); }
bool TournamentData::IsRegistrationAllowed() const {
    return !HasTicket() && IsOpen() && TournamentStateRules::Now() <= RegistrationClosedDateTime();
}

TournamentTicketData& TournamentData::CreateLocalTicket() {
    if (ticket)
        throw std::logic_error(
            "Client TournamentData already has a ticket registered - cannot register a ticket, tournament_id: " + id);
    ticket.emplace();
    // The reference points into this record's ticket and is valid only as long as that ticket is.
    return *ticket;
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
