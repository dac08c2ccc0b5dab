/*
 * Runs the character grid: it orders the characters, fills one card for each and decides what a
 * tap does. Load stores the return scene and minimum level in static fields before activating the
 * scene, and the return scene also decides whether the screen is in tournament mode. Each
 * activation either refills the existing cards or rebuilds them, then waits for the loader if
 * content is still missing. When the content arrives, the activation pass runs again and the
 * layout is rebuilt.
 */
#include "meta/shop/characters/CharacterSelectionManager.h"

#include <algorithm>

#include "contracts/shop/CharacterScreenHooks.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "match/core/data/GameData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/PlayerData.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "shell/content/AddressablesLoader.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::OutOfMatch::Screens::Characters {

namespace {

void ActivateFromSelection(const std::string& scene) { Helpers::RuvoScenesManager::ActivateScene(scene).Done(); }

// Without an account manager this yields default resources instead of failing, so callers need no
// null check.
Account::RuvanResources SelectionResources(const std::string& ruvanId) {
    auto* accounts = Account::AccountManager::Current();
    return accounts ? accounts->Account().RuvansResources.GetRuvanResourcesByName(ruvanId) : Account::RuvanResources{};
}

// The playable characters of the game data in sort order whose ownership is `owned`.
std::vector<std::shared_ptr<Data::RuvanData>> RuvansByOwnership(bool owned) {
    std::vector<std::shared_ptr<Data::RuvanData>> out;
    auto* gameData = Data::GameData::Instance();
    if (!gameData) return out;
    for (const auto& ruvan : gameData->PlayerRuvans())
        if (SelectionResources(ruvan->RuvanId()).Unlocked == owned) out.push_back(ruvan);
    // A stable sort keeps characters with equal sort order in the order the game data lists them.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->SortOrder() < b->SortOrder(); });
    return out;
}

std::shared_ptr<Data::RuvanData> SelectionRuvan(const std::string& ruvanId) {
    auto* gameData = Data::GameData::Instance();
    if (!gameData) return nullptr;
    for (const auto& ruvan : gameData->PlayerRuvans())
        if (ruvan->RuvanId() == ruvanId) return ruvan;
    return nullptr;
}

// An id missing from the game data counts as not loaded, so it sorts to the back and its card
// ignores taps.
bool SelectionContentLoaded(const std::string& ruvanId) {
    const auto ruvan = SelectionRuvan(ruvanId);
    return ruvan && ruvan->IsClientVisualAssetsLoaded();
}

void NotifySelection(const std::string& title, const std::string& message) {
    Ruvo::UI::FriendNotifications::InGameNotificationManager::Notify(Ruvo::UI::FriendNotifications::NotificationType::GenericNotification, title, message);
}

}  // namespace

// Both statics are set before activation because OnSceneActivated reads them to pick the
// background and judge which cards are playable.
void CharacterSelectionManager::Load(const std::string& nextSceneToLoad, int tournamentMinimumRuvanLevel) {
    _nextSceneToLoad = nextSceneToLoad;
    _tournamentMinimumRuvanLevel = tournamentMinimumRuvanLevel;
    ActivateFromSelection(SCENE_NAME);
}

void CharacterSelectionManager::OnSceneActivated() {
    const int owned = static_cast<int>(RuvansByOwnership(true).size());
    // Cards are reused while the number of owned characters is unchanged. Going from 3 owned to 4
    // forces a rebuild, because ownership decides the base order; an empty grid is rebuilt too,
    // which covers the first activation.
    if (owned == _lastUnlockedRuvans && !_portaits.empty())
        RefreshInPlace();
    else
        Rebuild();
    _lastUnlockedRuvans = owned;
    const bool tournament = IsTournamentContext();
    if (auto* o = _tournamentBackground.Get()) o->SetActive(tournament);
    if (auto* o = _regularBackground.Get()) o->SetActive(!tournament);

    auto* loader = Addressables::AddressablesLoader::Instance();
    // A missing loader counts as not loaded. Checking _contentWait keeps a repeated activation
    // from registering a second callback.
    if ((!loader || !loader->AreRuvansAndWeaponsLoaded()) && !_contentWait) {
        // The registration is dropped before the activation pass is repeated, so that pass can
        // register anew if the loader still reports missing content. The layout is forced last,
        // once the cards have their new contents.
        _contentWait = Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Add([this] {
            StopWaitingForContent();
            OnSceneActivated();
            ++_layoutRebuilds;
            if (auto* container = _portraitContainer.Get())
                if (auto* rect = Engine::UI::RectTransform::Of(*container))
                    Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        });
    }
}

// The callback captures this screen, so it must be removed when the scene is left or destroyed.
// Clearing the id makes further calls harmless.
void CharacterSelectionManager::StopWaitingForContent() {
    if (!_contentWait) return;
    Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Remove(*_contentWait);
    _contentWait.reset();
}

std::vector<std::string> CharacterSelectionManager::OrderedRuvanIds() const {
    std::vector<std::string> ids;
    for (bool owned : {true, false})
        for (const auto& ruvan : RuvansByOwnership(owned)) ids.push_back(ruvan->RuvanId());
    // Loaded content outweighs ownership, while the stable sort keeps owned before locked within
    // each group. With A owned but not loaded, B owned and loaded, and C locked and loaded, the
    // result is B, C, A.
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return SelectionContentLoaded(a) && !SelectionContentLoaded(b);
    });
    return ids;
}

void CharacterSelectionManager::Rebuild() {
    ++_rebuilds;
    // Cards are held by handle, so one that is already gone yields null and is skipped.
    for (auto& portrait : _portaits)
        if (auto* p = portrait.Get()) Engine::Destroy(&p->GetGameObject());
    _portaits.clear();
    _portraitRuvanIds = OrderedRuvanIds();
    for (const std::string& id : _portraitRuvanIds) {
        auto* object = Engine::SceneManager::Instantiate(_portraitTemplate, _portraitContainer.Get());
        auto* portrait = object ? object->GetComponent<CharacterSelectionPortrait>() : nullptr;
        if (!portrait) {
            if (object) Engine::Destroy(object);
            continue;
        }
        SetUpPortrait(*portrait, id);
        // The handler takes the id from the event and not from this loop, so a card can later be
        // given another character without being wired again.
        portrait->Clicked.Add([this](const std::string& ruvanId) { OnPortraitClicked(ruvanId); });
        _portaits.emplace_back(portrait);
    }
}

// Sorts the previous order again instead of starting from ownership. If only A of A, B, C was
// loaded and C has since arrived, the order becomes A, C, B. The cards stay in their places and
// are refilled with the ids at their index.
void CharacterSelectionManager::RefreshInPlace() {
    std::vector<std::string> ids = _portraitRuvanIds;
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return SelectionContentLoaded(a) && !SelectionContentLoaded(b);
    });
    _portraitRuvanIds = ids;
    for (size_t i = 0; i < _portaits.size() && i < ids.size(); ++i)
        if (auto* portrait = _portaits[i].Get()) SetUpPortrait(*portrait, ids[i]);
}

void CharacterSelectionManager::SetUpPortrait(CharacterSelectionPortrait& portrait, const std::string& ruvanId) {
    const auto ruvan = SelectionRuvan(ruvanId);
    if (ruvan && ruvan->IsClientVisualAssetsLoaded()) {
        // The data is assigned first because neither of the calls below is passed the character.
        portrait._ruvanData = ruvan;
        // Outside a tournament every loaded character passes. In one, the minimum itself is
        // enough: with a minimum of 5, level 5 passes and level 4 does not.
        const bool playable =
            !IsTournamentContext() || SelectionResources(ruvanId).Level >= _tournamentMinimumRuvanLevel;
        portrait.SetVisuals("", playable);
        portrait.SetNotifications();
    } else {
        portrait.InitializeLoadingCard(ruvan ? ruvan->DisplayName() : ruvanId);
    }
}

void CharacterSelectionManager::OnPortraitClicked(const std::string& ruvanId) {
    if (ruvanId.empty()) {
        NotifySelection(UNAVAILABLE_RUVAN_MESSEGE, TRY_DIFFERENT_RUVAN_MESSEGE);
        return;
    }
    if (!SelectionContentLoaded(ruvanId)) return;
    if (!IsTournamentContext()) {
        // The scene name is copied before the static is cleared, as it still has to be handed to
        // the information screen. Until Load sets it again, closing this screen leads to the menu.
        const std::string next = _nextSceneToLoad;
        _nextSceneToLoad.clear();
        CharacterScreenHooks::OpenCharacterInfo(ruvanId, next);
        return;
    }
    // Ownership is tested before level, so a locked character gets the unlock message even when
    // its level is also too low.
    const Account::RuvanResources resources = SelectionResources(ruvanId);
    if (!resources.Unlocked) {
        NotifySelection("", UNLOCKED_RUVAN_MESSEGE);
        return;
    }
    if (resources.Level < _tournamentMinimumRuvanLevel) {
        std::string message = TOURNAMENT_MINIMUM_RUVAN_LEVEL_MESSEGE;
        // Replaces the three characters of the placeholder, so a minimum of 7 gives "Ruvan must be
        // level 7". The message constant must keep "{0}", since replace throws when find does not
        // locate it.
        message.replace(message.find("{0}"), 3, std::to_string(_tournamentMinimumRuvanLevel));
        NotifySelection("", message);
        return;
    }
    ::PlayerData::SetCurrentRuvan(ruvanId, true);
    ActivateFromSelection(TOURNAMENT_INFO_SCENE);
}

void CharacterSelectionManager::OnCloseClicked() {
    // With no return scene stored, closing falls back to the menu. The name is copied first
    // because the static is cleared before activation.
    const std::string next = _nextSceneToLoad.empty() ? std::string("Menu") : _nextSceneToLoad;
    _nextSceneToLoad.clear();
    ActivateFromSelection(next);
}

void CharacterSelectionManager::OnHomeClicked() { ActivateFromSelection("Menu"); }

}  // namespace Ruvo::OutOfMatch::Screens::Characters
