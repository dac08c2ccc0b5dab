#pragma once
// One level of a road in the roads screen's list: the free and gold-pass reward buttons, the
// gold shine, the level badge and the bar of the progress inside the level.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/shop/roads/ProgressRoadReward.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/ProgressBarWithSliderUI.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

class ProgressRoadCell : public Engine::Component {
public:
    Engine::Handle<ProgressRoadReward> _basicReward;
    Engine::Handle<ProgressRoadReward> _goldPassReward;
    Engine::Handle<Ruvo::UI::ProgressBarWithSliderUI> _progressBar;
    Engine::Handle<Ruvo::UI::BadgeUI> _levelBadge;
    Engine::Handle<Engine::GameObject> _goldPassShine;

    ProgressRoadReward* BasicReward() const { return _basicReward.Get(); }
    ProgressRoadReward* GoldPassReward() const { return _goldPassReward.Get(); }
    int Level() const { return _level; }

    void Initialize(const Account::ProgressRoadCellInitData& data);
    void InitRewards(const Account::ProgressRoadCellInitData& data);
    void InitProgressBar(const Account::ProgressRoadCellInitData& data);

private:
    int _level = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Roads
