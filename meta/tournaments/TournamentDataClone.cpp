/*
 * Answers state, match count and countdown questions for a tournament copy, using the same rules
 * as the backend record. Ticket details are held in a plain member, so HasTicket has to be checked
 * before they mean anything.
 */
#include "meta/tournaments/TournamentDataClone.h"

#include <algorithm>
#include <stdexcept>

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {
using Rules = TournamentStateRules;

// Fractional and signed: negative when `to` lies before `from`.
double SecondsBetween(LocalTime from, LocalTime to) { return std::chrono::duration<double>(to - from).count(); }
}  // namespace

bool TournamentDataClone::IsOpen() const { return Rules::IsOpen(Status, EndTime, Rules::Now()); }
bool TournamentDataClone::IsStarted() const { return Rules::IsStarted(StartTime, Rules::Now()); }
bool TournamentDataClone::IsClosed() const { return Rules::IsClosed(Status, EndTime, Rules::Now()); }
bool TournamentDataClone::IsOngoing() const { return IsStarted() && !IsClosed(); }
bool TournamentDataClone::IsClosing() const { return Rules::IsClosing(Status, EndTime, Rules::Now()); }
bool TournamentDataClone::IsPlayable() const { return HasTicket && IsStarted() && !IsClosed() && !IsClosing(); }
LocalTime TournamentDataClone::RegistrationClosedDateTime() const { return Rules::RegistrationClosed(EndTime); }
bool TournamentDataClone::IsRegistrationAllowed() const {
    return !HasTicket && IsOpen() && Rules::Now() <= RegistrationClosedDateTime();
}

bool TournamentDataClone::IsMatchTypeRewardClaimed(const std::string& matchType) const {
    const auto& claimed = ticket.MatchTypeRewardsClaimed;
    // Without a ticket nothing counts as claimed, whatever the ticket member holds.
    return HasTicket && std::find(claimed.begin(), claimed.end(), matchType) != claimed.end();
}

int TournamentDataClone::GetAllMatchesCount() const {
    int sum = 0;
    for (const auto& [type, count] : MatchCounts) sum += count;
    return sum;
}

int TournamentDataClone::GetAllCompleteMatchesCount() const {
    if (!HasTicket) return 0;
    int sum = 0;
    for (const auto& [type, count] : ticket.MatchesPlayed) sum += count;
    return sum;
}

long long TournamentDataClone::SecondsToStart() const {
    if (IsStarted()) return 0;
    // The cast drops the fraction, so 59.9 s gives 59, and the last second before the start
    // already gives 0.
    return static_cast<long long>(SecondsBetween(Rules::Now(), StartTime));
}

int TournamentDataClone::GetCompleteMatchesCountForSpecificMatchType(const std::string& matchType) const {
    if (!HasTicket) return 0;
    auto it = ticket.MatchesPlayed.find(matchType);
    // A type missing from the ticket has simply not been played yet.
    return it == ticket.MatchesPlayed.end() ? 0 : it->second;
}

// Unlike the counts above, this throws without a ticket or for a type the tournament does not
// have. With 5 matches set and 2 played it returns 3.
int TournamentDataClone::GetMatchesLeftForMatchType(const std::string& matchType) const {
    if (!HasTicket) throw std::logic_error("Cannot return matches status because no ticket found.");
    auto it = MatchCounts.find(matchType);
    if (it == MatchCounts.end()) throw std::invalid_argument("Invalid match type " + matchType);
    return it->second - GetCompleteMatchesCountForSpecificMatchType(matchType);
}

// A ticket holder counts down to the end, others to the close of registration. For an open
// tournament ending at 18:00 with a 2 hour window, at 15:00 that is 10800 s with a ticket and 3600
// s without; at 17:00 it is 0 without one.
double TournamentDataClone::GetSecondsLeftToShowTournamentAsOpen() const {
    const LocalTime now = Rules::Now();
    if (HasTicket && IsOpen()) return SecondsBetween(now, EndTime);
    if (IsRegistrationAllowed()) return SecondsBetween(now, RegistrationClosedDateTime());
    return 0;
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
