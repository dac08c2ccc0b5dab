/*
 * Runs each opening of the prize list: Open clears the old items, has RealPrizeUtils load the
 * codes and the catalogue, then builds the list and fades it in. Item clicks go to Select, which
 * keeps one item highlighted, and the submit button passes that item's code on to the claim page.
 * The load and click callbacks hold handles, so they do nothing once the pop-up is gone.
 * CacheClaimedPrizes puts newly won codes into the shared cache that BuildList reads.
 */
#include "meta/prizes/YourPrizesPopup.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "meta/prizes/RealPrizeUtils.h"
#include "meta/utils/ImageDownloadUtils.h"
#include "meta/utils/MenuNavigationUtils.h"

namespace Ruvo::OutOfMatch::RealPrizes {

void YourPrizesPopup::Awake() {
    if (auto* button = submitPrizeCodeButton.Get()) {
        Engine::Handle<YourPrizesPopup> self(this);
        _submitListener = button->OnClick().AddListener([self] {
            if (auto* popup = self.Get()) popup->OnSubmitPrizeCodeClicked();
        });
        // The flag, not the listener id, tells OnDestroy whether there is a listener to remove.
        _submitBound = true;
    }
}

void YourPrizesPopup::OnDestroy() {
    if (_submitBound)
        if (auto* button = submitPrizeCodeButton.Get()) button->OnClick().RemoveListener(_submitListener);
    _submitBound = false;
    // The fade holds a plain pointer to the group and would otherwise go on running after the
    // pop-up is destroyed.
    if (auto* group = prizeAreaCanvasGroup.Get()) Engine::Tween::KillTweensOf(group);
}

Engine::Promise<void> YourPrizesPopup::Open() {
    GetGameObject().SetActive(true);
    if (auto* bar = loadingGraphic.Get()) bar->Show(Ruvo::UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
    if (auto* group = prizeAreaCanvasGroup.Get()) {
        // A fade left from the previous opening would keep raising the alpha and show the area
        // while the new list is still loading.
        Engine::Tween::KillTweensOf(group);
        group->SetAlpha(0.0f);
    }
    if (auto* container = realPrizesContainer.Get()) TransformExtensions::DestroyChildren(container->GetTransform());
    _items.clear();
    // BuildList selects an item only while nothing is selected, so this must be empty for the
    // first new item to be chosen.
    _selectedItem = {};
    // If Open is called twice before the load ends, the callbacks hold 1 and 2 while the counter
    // stands at 2, so only the second builds. Without this the items would be added twice. The
    // first call's promise still resolves.
    const int opening = ++_opening;
    Engine::Handle<YourPrizesPopup> self(this);
    Engine::Promise<void> shown = RealPrizeUtils::GetOrCachePrizeDatas().Then(
        [self, opening](const std::vector<RealPrizeClientData>&) {
            auto* popup = self.Get();
            if (!popup || popup->_opening != opening) return;
            popup->BuildList();
            if (auto* bar = popup->loadingGraphic.Get()) bar->Hide(true);
            // SetTarget ties the fade to the group, which is how KillTweensOf finds it in Open and
            // OnDestroy.
            if (auto* group = popup->prizeAreaCanvasGroup.Get())
                Engine::Tween::To<float>([group] { return group->Alpha(); }, [group](const float& a) { group->SetAlpha(a); },
                                         1.0f, LIST_FADE_DURATION)
                    .SetTarget(group);
        });
    // A failure leaves the loading bar shown and the list hidden.
    shown.Observe([](const Engine::Promise<void>& p) {
        if (p.IsRejected())
            Engine::Log::Warning("YourPrizesPopup: the prizes could not be loaded: " + Engine::ErrorMessage(p.GetError()));
    });
    return shown;
}

void YourPrizesPopup::BuildList() {
    const std::vector<RealPrizeClientData> prizes = RealPrizeUtils::GetCachedRealPrizeClientData();
    // The list is also empty when the account has codes but none of their prizes is in the
    // catalogue.
    if (auto* none = noPrizesGraphicContainer.Get()) none->SetActive(prizes.empty());
    Engine::Handle<YourPrizesPopup> self(this);
    for (const RealPrizeClientData& prize : prizes) {
        Engine::GameObject* object = Engine::SceneManager::Instantiate(realPrizeItemTemplate, realPrizesContainer.Get());
        auto* item = object ? object->GetComponent<Lobby::PrizePopupListItem>() : nullptr;
        // All items come from the same template, so the others would fail in the same way; the
        // build stops after one log entry.
        if (!item) {
            Engine::Log::Error("YourPrizesPopup: the item template '" + realPrizeItemTemplate +
                               "' has no PrizePopupListItem");
            return;
        }
        if (auto* text = item->RedeemCodeText()) text->SetText(prize.SecretPrizeCode);
        // Submitting reads this field, not the text, so an item without a code label can still be
        // claimed.
        item->RedeemCode = prize.SecretPrizeCode;
        if (auto* text = item->ItemNameText()) text->SetText(prize.PrizeName);
        Engine::Sequence fade;
        // A picture that fails to load costs only a warning; the item stays in the list and can be
        // selected.
        Utils::ImageDownloadUtils::DownloadAndFadeImage(prize.PrizeImageUrl, item->ItemImage(), fade,
                                                       IMAGE_FADE_DURATION, nullptr)
            .Done([] {}, [name = prize.PrizeName](const Engine::Error& error) {
                Engine::Log::Warning("YourPrizesPopup: the picture of " + name + " not shown: " +
                                     Engine::ErrorMessage(error));
            });
        item->Clicked.Add([self](Lobby::PrizePopupListItem* clicked) {
            if (auto* popup = self.Get()) popup->Select(clicked);
        });
        _items.emplace_back(item);
        if (!_selectedItem) Select(item);
        else item->SetSelected(false);
    }
}

void YourPrizesPopup::Select(Lobby::PrizePopupListItem* item) {
    // The old item is cleared before the new one is set, so clicking the item already selected
    // leaves it selected. In the other order it would end up unselected.
    if (auto* previous = _selectedItem.Get()) previous->SetSelected(false);
    _selectedItem = Engine::Handle<Lobby::PrizePopupListItem>(item);
    if (item) item->SetSelected(true);
}

void YourPrizesPopup::OnSubmitPrizeCodeClicked() {
    auto* item = _selectedItem.Get();
    if (!item) return;
    RealPrizeUtils::OpenClaimPrizeUrl(item->RedeemCode);
}

// Keyed by code because one prize can be won more than once: A1 and B2 both mapped to "mug" add
// two entries. A pair that is already cached changes nothing.
void YourPrizesPopup::CacheClaimedPrizes(const std::map<std::string, std::string>& prizeCodesToIds) {
    for (const auto& [code, prizeId] : prizeCodesToIds) RealPrizeUtils::TryAddPrizeCode(Account::AccountPrizeCode{code, prizeId});
}

}  // namespace Ruvo::OutOfMatch::RealPrizes
