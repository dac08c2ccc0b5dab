/*
 * Shows one match type on a card: name, images, coin pool, refill timer and box, with the parts
 * shown depending on whether the type may be selected. Initialize records the requested id and
 * either triggers the switch animation or draws through ShowMatchType. Clicks are passed on
 * through the Clicked and ClaimRuvoBoxClicked lists, so the card itself neither changes the
 * selection nor claims a box.
 */
#include "meta/lobbymenu/MatchTypeSelectionCard.h"

#include "engine/core/Log.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/RuvoBoxData.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "meta/account/MatchSelectionUtils.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::Lobby {

using Infrastructure::Services::MatchContext;

void MatchTypeSelectionCard::OnDestroy() {
    Clicked.Clear();
    ClaimRuvoBoxClicked.Clear();
}

// The requested id is kept as given for Clicked, even when empty, while drawing replaces an empty
// id with the lobby's selection. With a working animator this call only sets the trigger and draws
// nothing itself.
void MatchTypeSelectionCard::Initialize(const std::string& matchTypeId, bool shouldAnimateCardSwitch) {
    _displayedMatchTypeId = matchTypeId;
    if (shouldAnimateCardSwitch) {
        if (auto* animator = _animator.Get()) {
            animator->SetTrigger(ARENA_SWITCHED);
            return;
        }
        Engine::Log::Error("Asset was not prepared for animation");
        ShowMatchType(MatchContext::LobbySelectedMatchTypeId());
        return;
    }
    ShowMatchType(matchTypeId.empty() ? MatchContext::LobbySelectedMatchTypeId() : matchTypeId);
}

void MatchTypeSelectionCard::InitializeForCurrentMatchType() {
    Initialize(MatchContext::LobbySelectedMatchTypeId(), false);
}

// Can be called repeatedly for different types. Without game data or client data the name and
// images keep their previous content, but the selectable state and the pool are still updated.
void MatchTypeSelectionCard::ShowMatchType(const std::string& id) {
    _shownMatchTypeId = id;
    const bool selectable = OutOfMatch::Utils::MatchSelectionUtils::IsMatchTypeAllowedForSelection(id);
    _shownSelectable = selectable;
    auto* data = Data::GameData::Instance();
    Data::MatchTypeData* type = data ? data->GetMatchTypeByID(id) : nullptr;
    if (type && type->HasClientData()) {
        if (auto* name = _matchTypeName.Get()) name->SetText(type->Name());
        for (auto& image : _matchTypeImage)
            if (auto* i = image.Get()) i->SetSprite(type->PreviewImage());
    }
    if (auto* box = _ruvoBoxProgressUI.Get()) box->GetGameObject().SetActive(selectable);
    for (auto& o : _elementsToEnableOnAvlableMatchType)
        if (auto* object = o.Get()) object->SetActive(selectable);
    for (auto& o : _elementsToDisableOnAvlableMatchType)
        if (auto* object = o.Get()) object->SetActive(!selectable);
    // Filled for types that cannot be selected too. A pool of 30 out of 100 gives a bar from 0 to
    // 100 standing at 30, labelled "30 / 100".
    if (auto* pool = _matchTypeCoinPoolProgress.Get()) {
        const int current = Account::MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(id);
        const int size = Account::MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPoolSize(id);
        pool->SetProgress(static_cast<float>(current), 0.0f, static_cast<float>(size), true,
                          std::to_string(current) + " / " + std::to_string(size), false);
    }
    // The timer and box picture matter only on a selectable card. The timer comes before the next
    // check because it needs no match type data.
    if (!selectable) return;
    if (auto* timer = _poolRefillTimerController.Get())
        timer->Initialize(Account::MatchTypeRuvoCoinPoolsResolver::NextRefillDateTime(), 1.0f, false);
    if (!type || !type->HasClientData() || !data) return;
    if (auto* box = _ruvoBoxProgressUI.Get())
        if (const Data::RuvoBoxData* boxData = data->GetBoxByType(type->RuvoBoxType(), Data::RuvoBoxSizeType::None))
            box->SetRuvoBoxImage(boxData->PreviewImage);
}

void MatchTypeSelectionCard::SetCardInteractable(bool interactable) {
    if (auto* group = _canvasGroup.Get()) group->SetInteractable(interactable);
}

void MatchTypeSelectionCard::DisplayRuvoBoxStaticProgress(int tokens, int tokensForNextBox, int availableBoxes,
                                                          const std::string& matchTypeId) {
    if (auto* box = _ruvoBoxProgressUI.Get()) box->DisplayStaticProgress(tokens, tokensForNextBox, availableBoxes, matchTypeId);
}

// Listeners are called before the scene change is requested, so they can act on the id first.
void MatchTypeSelectionCard::OnCardClickedCallback() {
    Clicked.Invoke(_displayedMatchTypeId);
    Helpers::RuvoScenesManager::ActivateScene("Menu").Done();
}

void MatchTypeSelectionCard::OnRuvoBoxClickedCallback() { ClaimRuvoBoxClicked.Invoke(this); }

}  // namespace Ruvo::Lobby
