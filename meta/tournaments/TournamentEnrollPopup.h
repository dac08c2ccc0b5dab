#pragma once
// The enrolment pop-up of the tournaments screen: a tournament the player cannot simply open
// (no ticket, or a ticket before the start) with its name, picture, price, times, stars and
// mission reward pictures, and the enrol button while registration is allowed. Show asks the
// tournament's prize rows first and appears only once they arrive (a failed query leaves it
// hidden); the panel scales in from 0.7 while the background fades in over 0.25 s. While a
// purchase runs the close controls and the enrol button take no input; they take it again when
// the purchase settles, either way. The live pop-up (the one started last) is Live().
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Promise.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/game/RuvoSceneBehaviour.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/tournaments/TournamentPrizesDisplayManager.h"
#include "shell/ui/EndlessLoadingBarController.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

class TournamentEnrollPopup : public RuvoSceneBehaviour {
public:
    static constexpr const char* TEMPLATE_NAME = "TournamentEnrollPopup";
    static constexpr const char* PRIZE_DISPLAY_TEMPLATE = "TournamentEnrollPrizeDisplay";
    static constexpr const char* STARTS_PREFIX = "STARTS: ";
    static constexpr const char* ENDS_PREFIX = "ENDS: ";
    static constexpr float ENROLL_BUTTON_WAIT_ALPHA = 0.5f;

    Engine::Handle<Engine::GameObject> _popupContainer;
    Engine::Handle<Engine::UI::CanvasGroup> _backgroundImage;
    Engine::Handle<Engine::UI::Image> _tournamentImage;
    Engine::Handle<TournamentPrizesDisplayManager> _prizeDisplayManager;  // the tournament's prize groups
    Engine::Handle<Engine::UI::Text> _nameText;
    Engine::Handle<Engine::UI::Text> _comeBackLaterText;
    Engine::Handle<Engine::UI::Text> _amountText;
    Engine::Handle<Engine::GameObject> _ruvoCoinIcon;
    Engine::Handle<Engine::UI::Text> _startTimeText;
    Engine::Handle<Engine::UI::Text> _endTimeText;
    Engine::Handle<Engine::UI::Button> _enrollButton;
    Engine::Handle<Engine::UI::CanvasGroup> _enrollButtonCanvasGroup;
    Engine::Handle<Ruvo::UI::EndlessLoadingBarController> _enrollLoadBar;
    Engine::Handle<Engine::GameObject> _registeredLabel;
    Engine::Handle<Engine::GameObject> _registrationClosedLabel;
    Engine::Handle<Engine::UI::Button> _closeButton;
    Engine::Handle<Engine::UI::Button> _closeFullscreenButton;
    std::string _prizeDisplayTemplate = PRIZE_DISPLAY_TEMPLATE;  // a LoadedImageDisplay per mission
    Engine::Handle<Engine::GameObject> _prizeContainer;
    Engine::Handle<Engine::UI::Text> _starsMinText;
    Engine::Handle<Engine::UI::Text> _starsMaxText;
    std::vector<Engine::Handle<Engine::UI::RectTransform>> _orderedRectTransformsToRecalculate;

    static TournamentEnrollPopup* Live() { return _live.Get(); }

    void Start() override;
    void OnDestroy() override;

    // Fills the mission pictures at once, then asks the prize rows and appears on their reply.
    // A later Show replaces an earlier one whose reply has not come.
    void Show(const TournamentDataClone& tournament);
    // Scales out and fades out, then switches the pop-up off.
    void Hide();
    void SetEnrollButtonInteractable(bool isInteractable);
    // The enrol button's handler: nothing while the button takes no input.
    void EnrollClicked();

    const TournamentDataClone& EnrollTournamentData() const { return _enrollTournamentData; }
    // True from the enrol tap until its purchase settles.
    bool IsEnrolling() const { return _isEnrolling; }

    // The short date and time of a local moment as the start and end lines show it after their
    // prefix: "12/28/2026 9:04 AM".
    static std::string ShortDateTime(LocalTime moment);
    // "ENDS " (started) or "STARTS " and the humanized time to the end or the start, upper-cased
    // outside its colour tags: "STARTS <color=#FFFFFF>IN</color> <color=#FFFFFF>3 HOURS</color>".
    static std::string ComeBackLaterText(const TournamentDataClone& tournament);

private:
    void FillMissionRewardPictures(bool requestMissing);
    void Fill(const TournamentDataClone& tournament);
    void SetInputLocked(bool locked);

    TournamentDataClone _enrollTournamentData;
    uint64_t _showRequest = 0;
    bool _isEnrolling = false;
    static inline Engine::Handle<TournamentEnrollPopup> _live;
    friend void BuildTournamentEnrollPopup(Engine::GameObject& root);
};

// Builds the pop-up's objects on `root` (switched off, as the screen keeps it) and wires its
// buttons.
void BuildTournamentEnrollPopup(Engine::GameObject& root);
// The templates of the pop-up and of its mission pictures.
void RegisterTournamentEnrollPopupTemplates();

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
