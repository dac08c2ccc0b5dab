#pragma once
// The lobby's compact road panel: the current level of the chosen road and the two after it
// with their rewards, the bar inside the current level, the road tabs and the unclaimed
// counters of both roads. The chosen road is one value per run, shared with the roads screen.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/shop/roads/ProgressRoadReward.h"
#include "shell/ui/buttons/GenericButtonGraphics.h"
#include "shell/ui/progress/BadgeUI.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

class ProgressionRoadsPanelManager : public Engine::Component {
public:
    static constexpr const char* ROADS_SCENE = "RoadsAndMission";

    static inline Account::RoadType CurrentRoadType = Account::RoadType::Xp;
    // The panel of the lobby now on screen (none without a lobby).
    static ProgressionRoadsPanelManager* Instance() { return _instance.Get(); }

    Engine::Handle<Ruvo::UI::GenericButtonGraphics> _xpTabButton, _starsTabButton;
    Engine::Handle<Ruvo::UI::BadgeUI> _xpUnclaimedCounter, _starsUnclaimedCounter;
    // Basic and gold for the current level, the next, and the one after, in that order.
    std::vector<Engine::Handle<ProgressRoadReward>> _progressRoadRewards;
    Engine::Handle<Engine::UI::Image> _barFillMask;
    std::vector<Engine::Handle<Engine::GameObject>> _disableOnLastOrBeforeLastSceneObjects;
    std::vector<Engine::Handle<Engine::GameObject>> _disableOnLastSceneObjects;
    Engine::Handle<Engine::GameObject> _secondEmptyLabel, _thirdEmptyLabel;
    Engine::Handle<Engine::UI::Text> _progressText;
    std::string _progressTextFormat = "{0}/{1}";
    std::vector<Engine::Handle<Engine::UI::Text>> _levelTexts;             // three
    std::vector<Engine::Handle<Engine::GameObject>> _cellContainers;       // three
    std::vector<Engine::Handle<Engine::GameObject>> _xpRoadGraphics, _starsRoadGraphics;

    void Awake() override;
    void OnDestroy() override;

    void UpdateRoadAndUI();
    void ManuallyUpdateXpRoadRewardsCounter();
    void ManuallyUpdateStarRoadRewardsCounter();
    void OnXpTabClicked() { OnTabClicked(Account::RoadType::Xp); }
    void OnStarsTabClicked() { OnTabClicked(Account::RoadType::Stars); }
    void OnPanelClicked() {}

    // Each road's unclaimed counter: shown with the count above 0, hidden otherwise.
    static void UpdateUnclaimedCounter(Ruvo::UI::BadgeUI* counter, Account::RoadType road);

private:
    void OnTabClicked(Account::RoadType road);
    void UpdateCounters();

    static inline Engine::Handle<ProgressionRoadsPanelManager> _instance;
};

}  // namespace Ruvo::OutOfMatch::Screens::Roads
