#pragma once
// What other screens ask of the live tournaments screen. Installed by that screen; until then
// each is logged once and skipped.
#include <functional>
#include <string>

#include "contracts/shell/UnbuiltStartupStep.h"

class TournamentsScreenHooks {
public:
    // Opens the enrolment pop-up of the tournament on the tournaments screen.
    static inline std::function<void(const std::string& tournamentId)> OpenEnrolmentPopup = [](const std::string&) {
        Contracts::NoteUnbuiltStartupStep("tournament enrolment pop-up");
    };
};
