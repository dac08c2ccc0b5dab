#pragma once
// A value copy of one tournament, made by the store after every change: every map and list in
// it is its own, so later changes of the store never reach a copy already handed out. Screens
// keep copies, never references into the store. A default copy (no tournament) has no id.
#include <map>
#include <string>
#include <vector>

#include "meta/tournaments/TournamentData.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

struct TournamentTicketDataClone {
    std::string Id;
    std::map<std::string, int32_t> MatchesPlayed;
    std::vector<std::string> MatchTypeRewardsClaimed;
    int32_t Diamonds = 0;
    int32_t FinalRank = 0;
    int32_t Kills = 0;
    bool StarsClaimed = false;
};

struct TournamentPrizeDataClone {
    int32_t FirstRank = 0;
    int32_t LastRank = 0;
    std::string ImageUrl;
    std::string Title;
    std::string Details;
    bool HasDetails() const { return !Details.empty(); }
};

struct TournamentDataClone {
    std::string Id;
    std::string Name;
    std::string Image;
    std::string Status;
    int32_t ParticipationCost = 0;
    int32_t MinimumRuvanLevel = 0;
    bool IsFeatured = false;
    bool IsImageHightlighted = false;
    bool IsLocal = false;
    bool IsBlockedForAccount = false;
    int32_t StarsRewardMin = 0;
    int32_t StarsRewardMax = 0;
    std::vector<TournamentPrizeDataClone> Prizes;
    std::map<std::string, int32_t> MatchCounts;  // without the counts of 0 or less
    std::map<std::string, std::string> MatchTypeRewards;
    LocalTime StartTime{};
    LocalTime EndTime{};
    TournamentTicketDataClone ticket;
    bool HasTicket = false;

    bool IsOpen() const;
    bool IsStarted() const;
    bool IsClosed() const;
    bool IsOngoing() const;
    bool IsClosing() const;
    bool IsPlayable() const;
    LocalTime RegistrationClosedDateTime() const;
    bool IsRegistrationAllowed() const;

    bool IsDataSet() const { return !Id.empty(); }
    bool IsFree() const { return ParticipationCost == 0; }
    bool MatchTypeRewardsSet() const { return !MatchTypeRewards.empty(); }
    bool IsMatchTypeRewardClaimed(const std::string& matchType) const;
    int GetAllMatchesCount() const;
    int GetAllCompleteMatchesCount() const;
    bool DidCompleteAllMatches() const { return GetAllCompleteMatchesCount() >= GetAllMatchesCount(); }
    // Whole seconds to StartTime (truncated); 0 once started.
    long long SecondsToStart() const;
    int GetCompleteMatchesCountForSpecificMatchType(const std::string& matchType) const;
    // Throws without a ticket ("Cannot return matches status because no ticket found.") and for a
    // match type the tournament does not count ("Invalid match type <id>").
    int GetMatchesLeftForMatchType(const std::string& matchType) const;
    // With a ticket while open: seconds to EndTime; else while registration is allowed: seconds
    // to its close; else 0.
    double GetSecondsLeftToShowTournamentAsOpen() const;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
