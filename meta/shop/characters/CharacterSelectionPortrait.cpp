/*
 * Draws one character card from the data in _ruvanData and the player's resources for that
 * character, looked up by id. _ruvanData must be assigned before SetVisuals or SetNotifications,
 * since both return at once while it is null. InitializeLoadingCard clears that pointer and puts
 * the shared widgets into a waiting look, which also makes Select do nothing until data is
 * assigned again. A handle that resolves to null is skipped, so a card may lack some widgets.
 */
#include "meta/shop/characters/CharacterSelectionPortrait.h"

#include "meta/account/AccountManager.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/RuvanNotificationHelper.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

namespace {

void ShowPortraitPart(const Engine::Handle<Engine::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

// Without a current AccountManager this returns a default-constructed RuvanResources, so
// SetVisuals needs no null check of its own.
Account::RuvanResources PortraitResources(const std::string& ruvanId) {
    auto* accounts = Account::AccountManager::Current();
    return accounts ? accounts->Account().RuvansResources.GetRuvanResourcesByName(ruvanId) : Account::RuvanResources{};
}

}  // namespace

void CharacterSelectionPortrait::SetVisuals(const std::string& skinId, bool isValidPlayable) {
    if (!_ruvanData) return;
    const Data::RuvanData& ruvan = *_ruvanData;
    const std::string sprite =
        skinId.empty() ? ruvan.FullBodyPortrait()
                       : Account::RuvanSkinsManager::GetCharacterImage(skinId,
                                                                       Account::RuvanSkinsManager::ImageType::FullBodyPortrait);
    const Account::RuvanResources resources = PortraitResources(ruvan.RuvanId());
    // A locked character keeps the eligible look whatever isValidPlayable says. With
    // isValidPlayable false, an unlocked character gets the non-eligible image and a locked one
    // still gets the eligible image.
    const bool shownEligible = !resources.Unlocked || isValidPlayable;
    for (const auto& image : _ruvanImages) {
        if (auto* i = image.Get()) {
            i->SetSprite(sprite);
            // InitializeLoadingCard switches these objects off, so a card going from loading to
            // real data has to switch them on again.
            i->GetGameObject().SetActive(true);
        }
    }
    ShowPortraitPart(_eligibleImage, shownEligible);
    ShowPortraitPart(_nonEligibleImage, !shownEligible);

    // This is the exact opposite of shownEligible. Grey replaces the rarity background: an
    // unlocked but unplayable character of rarity 2 shows grey alone, and the legendary background
    // once it is playable.
    const bool greyed = resources.Unlocked && !isValidPlayable;
    ShowPortraitPart(_greyedBackground, greyed);
    ShowPortraitPart(_normalBackground, !greyed && ruvan.Rarity() == 0);
    ShowPortraitPart(_epicBackground, !greyed && ruvan.Rarity() == 1);
    ShowPortraitPart(_legendaryBackground, !greyed && ruvan.Rarity() == 2);

    for (const auto& overlay : _lockOverlays) ShowPortraitPart(overlay, !resources.Unlocked);
    if (auto* bar = _levelBar.Get()) bar->GetGameObject().SetActive(resources.Unlocked);
    if (resources.Unlocked) {
        ShowPortraitPart(_unlockConditionPanel, false);
        if (auto* bar = _levelBar.Get()) {
            // The range ends at the power required for the current level: with 30 power and 120
            // required, the bar is given 30 between 0 and 120. The last argument flags the maximum
            // level.
            const int max = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(resources.Level).power_required;
            bar->SetProgressInstantly(resources.Level, resources.Power, 0, max, true,
                                      resources.Level == Account::RuvanLevelEconomyStore::MaxRuvanLevel());
        }
    } else {
        ShowPortraitPart(_unlockConditionPanel, true);
        if (auto* text = _unlockConditionText.Get())
            text->SetText(Account::ProgressionRoadsManager::IsRuvanInAnyRoad(ruvan.RuvanId()) ? UNLOCK_BY_ROAD_PHRASE
                                                                                             : UNLOCK_BY_BOX_PHRASE);
    }
    ShowPortraitPart(_loadingLabel, false);
    if (auto* name = _nameText.Get()) name->SetText(ruvan.DisplayName());
}

void CharacterSelectionPortrait::InitializeLoadingCard(const std::string& title) {
    _ruvanData.reset();
    for (const auto& image : _ruvanImages)
        if (auto* i = image.Get()) i->GetGameObject().SetActive(false);
    if (auto* name = _nameText.Get()) name->SetText(title);
    if (auto* bar = _levelBar.Get()) bar->GetGameObject().SetActive(false);
    if (auto* badge = _notificationBadge.Get()) badge->GetGameObject().SetActive(false);
    ShowPortraitPart(_unlockConditionPanel, false);
    ShowPortraitPart(_eligibleImage, false);
    ShowPortraitPart(_nonEligibleImage, false);
    ShowPortraitPart(_greyedBackground, true);
    ShowPortraitPart(_normalBackground, false);
    ShowPortraitPart(_epicBackground, false);
    ShowPortraitPart(_legendaryBackground, false);
    ShowPortraitPart(_loadingLabel, true);
}

void CharacterSelectionPortrait::SetNotifications() {
    if (!_ruvanData) return;
    if (auto* badge = _notificationBadge.Get())
        badge->UpdateNotificationCounter(Utils::RuvanNotificationHelper::CalculateRuvanNotificationCount(*_ruvanData));
}

void CharacterSelectionPortrait::Select() {
    if (!_ruvanData) return;
    Clicked.Invoke(_ruvanData->RuvanId());
}

}  // namespace Ruvo::OutOfMatch::Screens::Characters
