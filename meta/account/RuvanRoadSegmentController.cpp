/*
 * Shows one road level and forwards presses on its button. Initialize sets the visuals and the
 * button from the road level and the character's level, and stores the action that OnClickCallback
 * later calls with the stored level. A part whose handle is empty is skipped.
 */
#include "meta/account/RuvanRoadSegmentController.h"

namespace Ruvo::Account {

namespace {
void Show(const Engine::Handle<Engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void RuvanRoadSegmentController::Initialize(int roadLevel, int ruvanLevel, bool isRewardClaimble, bool isClaimed,
                                            std::function<void(int)> onClickAction) {
    _level = roadLevel;
    if (auto* bar = _barImage.Get()) bar->SetFillAmount(ruvanLevel < roadLevel ? 0.0f : 1.0f);
    // Below level 2 only the bar is set; the button and the click action stay untouched.
    if (roadLevel < 2) return;
    if (auto* badge = _badgeFill.Get()) badge->GetGameObject().SetActive(ruvanLevel >= roadLevel);
    // At character level 4 only the segment of level 5 is framed.
    Show(_badgeFrameContainer, roadLevel == ruvanLevel + 1);
    SetEnabled(isRewardClaimble);
    Show(_shineEffect, isRewardClaimble);
    if (auto* animator = _animator.Get()) animator->SetBool(IS_REWARD_CLAIMBLE_BOOL_NAME, isRewardClaimble);
    for (const auto& object : _claimbled) Show(object, isClaimed);
    if (auto* button = _button.Get()) {
        // Initialize can run again on the same segment; without this, one press would then call
        // the action several times.
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener([this] { OnClickCallback(); });
    }
    _onClickAction = std::move(onClickAction);
}

void RuvanRoadSegmentController::OnClickCallback() {
    if (_onClickAction) _onClickAction(_level);
}

float RuvanRoadSegmentController::Progress() const {
    auto* bar = _barImage.Get();
    return bar ? bar->FillAmount() : 0.0f;
}

IProgressRoadReward* RuvanRoadSegmentController::ProgressRoadReward() const {
    auto* object = _progressRoadReward.Get();
    return object ? object->GetComponent<IProgressRoadReward>() : nullptr;
}

bool RuvanRoadSegmentController::Enabled() const {
    auto* button = _button.Get();
    return button && button->Interactable();
}

void RuvanRoadSegmentController::SetEnabled(bool enabled) {
    if (auto* button = _button.Get()) button->SetInteractable(enabled);
}

}  // namespace Ruvo::Account
