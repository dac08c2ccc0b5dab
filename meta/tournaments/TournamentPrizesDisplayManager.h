#pragma once
// The prize panel of the tournament info screen and the enrolment pop-up: one prize group at a
// time (its picture, its rank range, its title and a details tooltip) with previous and next
// buttons that wrap around. A tournament without prize groups hides the panel: no picture is
// asked for and both texts are empty.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/game/RuvoSceneBehaviour.h"
#include "meta/lobby/widgets/TooltipView.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/utils/LoadedImageDisplay.h"

class TournamentPrizesDisplayManager : public RuvoSceneBehaviour {
public:
    using TournamentPrizeDataClone = Ruvo::OutOfMatch::Screens::Tournaments::TournamentPrizeDataClone;

    Engine::Handle<Ruvo::OutOfMatch::Utils::LoadedImageDisplay> firstPrizeImage;
    Engine::Handle<Engine::UI::Text> prizeNameText;
    Engine::Handle<Engine::UI::Text> prizeText;
    Engine::Handle<Engine::UI::Button> nextPrizeButton;
    Engine::Handle<Engine::UI::Button> previousPrizeButton;
    // Active only for a group with details: its text is the group's details, its sub-text the
    // release settings' prize disclaimer.
    Engine::Handle<Ruvo::Lobby::TooltipView> tooltipView;
    std::vector<TournamentPrizeDataClone> prizesData;
    int currentPrizeIndex = 0;

    void Awake() override;
    void OnDestroy() override;

    void Initialize(const std::vector<TournamentPrizeDataClone>& prizes);
    void Hide();
    void ShowNextPrize();
    void ShowPreviousPrize();

    // "1<size=80%>st</size> Place", "4<size=80%>th</size> - 10<size=80%>th</size> Place".
    static std::string PrizeRankText(int firstRank, int lastRank);

private:
    void Show();
    void ShowPrize(int index);
    void SetButtonsActive(bool active);

    Engine::UI::ListenerId _nextListener = 0;
    Engine::UI::ListenerId _previousListener = 0;
};
