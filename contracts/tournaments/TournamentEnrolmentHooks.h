#pragma once
// Where a tournament enrolment goes on from the enrolment pop-up: the tournament information
// screen of a started tournament, and the phone's reminder of a tournament that starts later.
// Installed by their owners; until then each is logged once and skipped.
#include <functional>
#include <string>

#include "contracts/shell/UnbuiltStartupStep.h"

class TournamentEnrolmentHooks {
public:
    // Keeps the tournament as the last selected one and opens the screen "Tournament Info".
    static inline std::function<void(const std::string& tournamentId)> GoToTournamentInfoScreen =
        [](const std::string&) { Contracts::NoteUnbuiltStartupStep("tournament info screen"); };
    // Registers the local notification that the tournament has started, `secondsToStart` from
    // now (only while that notification is switched on).
    static inline std::function<void(double secondsToStart, const std::string& tournamentName)>
        RegisterTournamentStartedNotification = [](double, const std::string&) {
            Contracts::NoteUnbuiltStartupStep("tournament started notification");
        };
};
