#pragma once
// The parts of the tournaments screen and the tournament info screen that other components
// draw: the enrolment pop-up's hiding, the banner carousel, the prize groups and the mission
// list. Installed by their owners (the tournaments install, with the parts the screens' builders
// make); until then each is logged once and skipped (no mission list: nothing to play).
#include <functional>
#include <string>
#include <vector>

#include "contracts/shell/UnbuiltStartupStep.h"

namespace Engine {
class GameObject;
}

// One banner of the carousel, as the "tournament_banner" table holds it.
struct TournamentBannerInfo {
    std::string ImageUrl;
    int Order = 0;
    std::string TargetTournamentId;
    std::string TargetLocalTournamentId;
};

class TournamentScreenPartsHooks {
public:
    // Hides the tournaments screen's enrolment pop-up (it is hidden at every activation).
    static inline std::function<void()> HideEnrolmentPopup = [] {
        Contracts::NoteUnbuiltStartupStep("tournament enrolment pop-up");
    };
    // Fills the banner carousel under `container`; a tapped banner calls `onClicked` with its
    // tournament id.
    static inline std::function<void(Engine::GameObject* container, const std::vector<TournamentBannerInfo>& banners,
                                     std::function<void(const std::string& tournamentId)> onClicked)>
        ShowBanners = [](Engine::GameObject*, const std::vector<TournamentBannerInfo>&,
                         std::function<void(const std::string&)>) { Contracts::NoteUnbuiltStartupStep("tournament banners"); };
    // Hides the prize display under `container`, then shows the listed tournament's prize groups.
    static inline std::function<void(Engine::GameObject* container, const std::string& tournamentId)> ShowPrizes =
        [](Engine::GameObject*, const std::string&) { Contracts::NoteUnbuiltStartupStep("tournament prizes"); };
    // Builds the info screen's mission list of the listed tournament under `container`, keeping
    // the selected mission (TournamentInfoScreenState::SelectedMatchType). True when a mission has
    // matches left to play.
    static inline std::function<bool(Engine::GameObject* container, const std::string& tournamentId)> InitializeMissions =
        [](Engine::GameObject*, const std::string&) {
            Contracts::NoteUnbuiltStartupStep("tournament missions");
            return false;
        };
};
