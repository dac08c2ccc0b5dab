#pragma once
// The client's match milestones, delivered by the match code through the listener registry.
#include <string>

class ClientMatchResultsResponse;

class IRuvoMatchActionListener {
public:
    virtual ~IRuvoMatchActionListener() = default;
    // The lobby's match start was approved, or local play starts.
    virtual void OnMatchStartApproved(const std::string& matchType, bool isLocalPlay, bool isTournament) = 0;
    // A match's results arrived (local play sends its own).
    virtual void OnMatchEnded(const ClientMatchResultsResponse& results, bool isLocalPlay, bool isTournament) = 0;
    // The client's connect-to-match flow has entered the match.
    virtual void OnEnteredMatch() = 0;
};
