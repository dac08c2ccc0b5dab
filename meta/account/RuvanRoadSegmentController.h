#pragma once
// One level of a character's road on the character information screen: the bar piece leading
// to it, the level badge (filled once reached, framed when it is the next level to reach), the
// reward cell, and the button that claims it while it is claimable.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "meta/account/ProgressionRoadsManager.h"

namespace Ruvo::Account {

// The reward cell of a road level (the shop's road screens draw it); the segment's reward
// object carries one.
class IProgressRoadReward {
public:
    virtual ~IProgressRoadReward() = default;
    virtual void Initialize(RoadType roadType, int level, bool isGoldPass, bool isLocked, bool wasCollected,
                            const RoadLevelReward& reward, bool isInPlayerLevel) = 0;
};

class RuvanRoadSegmentController : public Engine::Component {
public:
    static constexpr const char* IS_REWARD_CLAIMBLE_BOOL_NAME = "isRewardClaimble";

    Engine::Handle<Engine::UI::Image> _barImage;
    Engine::Handle<Engine::UI::Image> _badgeFill;
    Engine::Handle<Engine::GameObject> _badgeFrameContainer;
    Engine::Handle<Engine::GameObject> _progressRoadReward;  // carries an IProgressRoadReward
    Engine::Handle<Engine::GameObject> _shineEffect;
    std::vector<Engine::Handle<Engine::GameObject>> _claimbled;
    Engine::Handle<Engine::UI::Button> _button;
    Engine::Handle<Engine::Animator> _animator;

    void Initialize(int roadLevel, int ruvanLevel, bool isRewardClaimble, bool isClaimed,
                    std::function<void(int)> onClickAction);
    void OnClickCallback();

    float Progress() const;
    IProgressRoadReward* ProgressRoadReward() const;
    bool Enabled() const;
    void SetEnabled(bool enabled);
    int Level() const { return _level; }

private:
    int _level = 0;
    std::function<void(int)> _onClickAction;
};

}  // namespace Ruvo::Account
