#pragma once
// One row of the tournaments screen's list: the tournament's name, picture, time text, price or
// finished rank, minimum character level and match progress, with the look of its state
// (ongoing with a ticket, registered and waiting, finished, open for registration, closed).
// While the tournament is shown as open, a game-time timer owned by the row builds the row
// again 4 s after that ends, so that a closing registration changes its look by itself.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/utils/LoadedImageDisplay.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

class TournamentDisplayItem : public Engine::Component {
public:
    static constexpr const char* CALCULATING_RESULTS_TEXT = "CALCULATING RESULTS";
    static constexpr const char* REGISTRATION_CLOSED_TEXT = "REGISTRATION CLOSED";
    static constexpr const char* ALL_MATCHES_COUNT_TEXT = "{0} MATCHES";
    static constexpr const char* MATCHES_COMPLETED_TEXT = "<size=80%>{0}/</size>{1}";
    static constexpr float REINITIALIZE_DELAY_TIME_BUFFER = 4.0f;

    using Graphics = std::vector<Engine::Handle<Engine::GameObject>>;

    // ---- scene objects ----
    Engine::Handle<Engine::UI::Button> _tournamentButton;
    Engine::Handle<Engine::UI::Slider> _matchesCompleteProgressBar;
    Engine::Handle<Engine::UI::Text> _matchesCompleteText;
    Engine::Handle<Utils::LoadedImageDisplay> _prizeImage;
    Graphics _activeTournamentGraphics, _allMatchesCompletedGraphics, _registeredTournamentGraphics,
        _availableTournamentGraphics, _resolvedTournamentGraphics, _highlightGraphics;
    Engine::Handle<Engine::UI::Text> _titleText;
    std::vector<Engine::Handle<Engine::UI::Text>> _minimumRuvanLevelTexts;
    Engine::Handle<Engine::UI::Text> _rankDisplayText, _enrollPriceText, _tournamentTimeText;
    Engine::Handle<Engine::GameObject> _ruvoCoinIcon, _enrollAvailableBackground, _enrollUnavailableBackground;
    Engine::Handle<Engine::GameObject> _minimumRuvanLevelContainer, _enrollPriceContainer, _enrollLimitedContainer;

    // Binds the tap on the row's button (once the button is set).
    void BindButton();
    void OnDestroy() override;

    void Initialize(const std::string& tournamentId, std::function<void(const std::string&)> onClicked,
                    bool hasEligibleRuvan);
    // Builds the row from the store's copy of the tournament; throws when it is not listed.
    void Initialize(const std::string& tournamentId, bool hasEligibleRuvan);
    void UpdateHighlight();

    const TournamentDataClone& TournamentData() const { return _tournamentData; }
    bool HasEligibleRuvan() const { return _hasEligibleRuvan; }
    // How many re-initialisation timers this row has started (none are cancelled).
    int ReinitializeTimersStarted() const { return _reinitializeTimers; }

    // A date as the phone's short date ("12/28/2026").
    static std::string ShortDate(LocalTime time);
    // Turns a group of objects on or off together.
    static void SetGraphicsActive(const Graphics& graphics, bool active);

    void OnButtonClicked();

private:
    void SetTimeText();
    void SetVisualState();
    void SetTexts();
    void SetMatches();

    TournamentDataClone _tournamentData;
    bool _hasEligibleRuvan = false;
    std::function<void(const std::string&)> _onClicked;
    Engine::RoutineHandle _refreshTimeDisplayRoutine;
    int _reinitializeTimers = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
