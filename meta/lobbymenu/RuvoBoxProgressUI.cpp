/*
 * Shows one match type's tokens and boxes, and keeps the claim button in line with them.
 * DisplayStaticProgress sets the whole state, SetIsBoxOpeningInProgress locks the button during a
 * claim, and the global box-opened event releases it and takes one box off. Each of these paths
 * ends in RefreshClaimButton, so the button follows the current flag and count.
 */
#include "meta/lobbymenu/RuvoBoxProgressUI.h"

#include "meta/account/ClaimRewardUtils.h"

namespace Ruvo::Lobby {

// Subscribes on the first update only; the flag keeps later frames from adding more listeners and
// tells OnDestroy whether there is one to remove.
void RuvoBoxProgressUI::Update() {
    if (_subscribed) return;
    _subscribed = true;
    _boxOpenedId = Account::ClaimRewardUtils::OnBoxOpenSuccessCallback.Add(
        [this](const std::string& matchTypeId) { OnBoxOpened(matchTypeId); });
}

void RuvoBoxProgressUI::OnDestroy() {
    // The listener captures this, so it must leave the global list before the component goes.
    if (_subscribed) Account::ClaimRewardUtils::OnBoxOpenSuccessCallback.Remove(_boxOpenedId);
    _subscribed = false;
}

void RuvoBoxProgressUI::DisplayStaticProgress(int tokens, int tokensForNextBox, int availableBoxes,
                                              const std::string& matchTypeId) {
    if (auto* bar = _progressBar.Get())
        bar->SetProgress(static_cast<float>(tokens), 0.0f, static_cast<float>(tokensForNextBox), true, std::nullopt,
                         false);
    // Decides which box-opened events this component reacts to. A running claim's flag is left
    // alone, so refreshing the display does not unlock the button.
    _matchTypeId = matchTypeId;
    if (auto* text = _boxMatchTypeId.Get()) text->SetText(matchTypeId);
    _availableBoxesCount = availableBoxes;
    if (auto* image = _boxImage.Get()) image->SetColor(availableBoxes < 1 ? _darkenBoxColor : Engine::Colors::White);
    if (auto* badge = _availableBoxesCounter.Get()) badge->UpdateNotificationCounter(availableBoxes);
    RefreshClaimButton();
}

void RuvoBoxProgressUI::SetIsBoxOpeningInProgress(bool value) {
    _isBoxOpeningInProgress = value;
    RefreshClaimButton();
}

glm::vec3 RuvoBoxProgressUI::BoxImagePosition() const {
    if (auto* image = _boxImage.Get()) return image->GetGameObject().GetTransform().Position();
    return glm::vec3(0.0f);
}

void RuvoBoxProgressUI::SetRuvoBoxImage(const std::string& picture) {
    if (auto* image = _boxImage.Get()) image->SetSprite(picture);
}

void RuvoBoxProgressUI::OnBoxOpened(const std::string& matchTypeId) {
    // The event reaches every subscribed box display; only the one showing that match type may
    // count down.
    if (matchTypeId != _matchTypeId) return;
    _isBoxOpeningInProgress = false;
    // With 2 boxes and a claim running, the button is disabled; this leaves 1, a white picture and
    // an enabled button. The next opened box leaves 0, so the picture darkens and the button stays
    // disabled.
    _availableBoxesCount -= 1;
    if (auto* badge = _availableBoxesCounter.Get()) badge->UpdateNotificationCounter(_availableBoxesCount);
    if (auto* image = _boxImage.Get())
        image->SetColor(_availableBoxesCount < 1 ? _darkenBoxColor : Engine::Colors::White);
    RefreshClaimButton();
}

void RuvoBoxProgressUI::RefreshClaimButton() {
    if (auto* button = _claimBoxButton.Get()) button->SetInteractable(GetIsAllowOpenBox());
}

}  // namespace Ruvo::Lobby
