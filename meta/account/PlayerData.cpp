/*
 * Stores the player's selected character, arena mechanic and completed-match count in player
 * preferences, and answers questions about them from game data and the account. Selecting a
 * character is the central path: the id is checked, saved with its index, passed to the pre-match
 * metadata and, on request, announced to listeners and the party session. One instance lives
 * across scenes and is registered with the listener registry; the preference values are read
 * afresh at each call and not cached in it.
 */
#include "meta/account/PlayerData.h"

#include "backend/lobby/session/QuindleSession.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MatchAccountHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/playerprefs/PlayerPrefsInt.h"
#include "foundation/harlo/playerprefs/PlayerPrefsString.h"
#include "match/core/data/GameData.h"
#include "match/core/data/RuvanData.h"
#include "meta/account/ClientServices.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/SetPreMatchMetadata.h"

namespace {

using Harlo::PlayerPrefsExtensions::PlayerPrefsInt;
using Harlo::PlayerPrefsExtensions::PlayerPrefsString;

Engine::Handle<PlayerData>& InstanceSlot() {
    static Engine::Handle<PlayerData> instance;
    return instance;
}

// Made at each use, so a wiped store (an account swap) reads back as the defaults.
PlayerPrefsString CurrentRuvanIdPref() { return PlayerPrefsString(PlayerData::CurrentRuvanIdKey, ""); }
// The default of -1 is also what SetCurrentRuvan stores when the character has no data, so readers
// must treat it as no index.
PlayerPrefsInt CurrentRuvanIndexPref() { return PlayerPrefsInt(PlayerData::CurrentRuvanIndexKey, -1); }
PlayerPrefsInt TotalMatchesCompletedPref() { return PlayerPrefsInt(PlayerData::TotalMatchesCompletedKey, 0); }

[[maybe_unused]] const bool g_resetRegisteredPlayerData = [] {
    Engine::Runtime::AddResetHandler("PlayerData", [] { PlayerData::ResetForTesting(); });
    return true;
}();

}  // namespace

PlayerData* PlayerData::Instance() { return InstanceSlot().Get(); }

std::string PlayerData::CurrentRuvanId() { return CurrentRuvanIdPref().Value(); }
// Writes the id alone, with no check that the character is loaded or unlocked and without touching
// index, metadata or session. SetCurrentRuvan does the full change.
void PlayerData::SetCurrentRuvanId(const std::string& ruvanId) { CurrentRuvanIdPref().SetValue(ruvanId); }
int PlayerData::CurrentRuvanIndex() { return CurrentRuvanIndexPref().Value(); }
int PlayerData::TotalMatchesCompleted() { return TotalMatchesCompletedPref().Value(); }
int PlayerData::CurrentMatchDeaths() { return MatchAccountHooks::CurrentMatchDeaths; }

void PlayerData::SetCurrentRuvan(const std::string& ruvanId, bool isSetQuindleSession) {
    auto* gameData = Ruvo::Data::GameData::Instance();
    std::string chosen = ruvanId;
    // A character that is not loaded, or that the account has not unlocked, is replaced by the
    // default. Only the first case is logged. Without an account manager the unlock check is
    // skipped.
    if (!gameData || !gameData->IsRuvanLoaded(chosen)) {
        chosen = _defaultRuvanId;
        Engine::Log::Error("Selected Ruvan from previous session is not yet loaded. Reverting to default Ruvan.");
    } else if (auto* accounts = Ruvo::Account::ClientServices::AccountManager();
               accounts && !accounts->Account().RuvansResources.GetRuvanResourcesByName(chosen).Unlocked) {
        chosen = _defaultRuvanId;
    }
    // Must be read before the new id is saved, because the listeners below are given both the old
    // and the new character.
    const std::string previous = CurrentRuvanId();
    SetCurrentRuvanId(chosen);
    const auto ruvan = gameData ? gameData->GetRuvanById(chosen) : nullptr;
    CurrentRuvanIndexPref().SetValue(ruvan ? ruvan->ObsoleteIndex() : -1);
    Ruvo::Account::SetPreMatchMetadata::UpdateRuvan(chosen);
    // With the flag false the choice is still saved and put in the pre-match metadata, but neither
    // the listeners nor the session hear of it.
    if (!isSetQuindleSession) return;
    // By now the preferences hold the new character, so a listener that reads CurrentRuvanId gets
    // the same id as its second argument.
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<Ruvo::Account::IManageRuvanListener>(
        [&](Ruvo::Account::IManageRuvanListener& listener) { listener.OnRuvanChanged(previous, chosen); });
    Harlo::Quindle::Lobby::Session::QuindleSession::Set("ruvan", chosen);
    // Sent with every character change because the skin belongs to the character; a new id beside
    // the old skin would not match.
    Harlo::Quindle::Lobby::Session::QuindleSession::Set("skin_id", Ruvo::Account::RuvanSkinsManager::GetRuvanCurrentSkinId(chosen));
}

// Null when the game data is absent or does not know the stored id, so callers must check it.
std::shared_ptr<Ruvo::Data::RuvanData> PlayerData::CurrentRuvanData() {
    auto* gameData = Ruvo::Data::GameData::Instance();
    return gameData ? gameData->GetRuvanById(CurrentRuvanId()) : nullptr;
}

std::string PlayerData::CurrentRuvanName() {
    const auto ruvan = CurrentRuvanData();
    return ruvan ? ruvan->DisplayName() : std::string();
}

std::string PlayerData::CurrentRuvanSkinOrRuvanId() {
    const std::string ruvanId = CurrentRuvanId();
    const std::string skin = Ruvo::Account::RuvanSkinsManager::GetRuvanCurrentSkinId(ruvanId);
    // An empty skin id means that no skin is set, and the character's own id stands in for it.
    return skin.empty() ? ruvanId : skin;
}

bool PlayerData::GetIsPlayerHasEnoughGems(int cost) {
    auto* accounts = Ruvo::Account::ClientServices::AccountManager();
    // Having exactly the cost is enough. Without an account manager the answer is false, even for
    // a cost of 0.
    return accounts && accounts->Account().Gems >= cost;
}

bool PlayerData::GetIsPlayerHasEnoughRuvoCoins(int cost) {
    auto* accounts = Ruvo::Account::ClientServices::AccountManager();
    return accounts && accounts->Account().RuvoCoins >= cost;
}

// The default is repeated in the setter, and the level below does the same with 1; keep each pair
// equal when changing one.
std::string PlayerData::SelectedArenaMechanicId() { return PlayerPrefsString(SelectedArenaMechanicIdKey, "GrabTime").Value(); }
void PlayerData::SetSelectedArenaMechanicId(const std::string& id) {
    PlayerPrefsString(SelectedArenaMechanicIdKey, "GrabTime").SetValue(id);
}
int PlayerData::SelectedArenaMechanicLevel() { return PlayerPrefsInt(SelectedArenaMechanicLevelKey, 1).Value(); }
void PlayerData::SetSelectedArenaMechanicLevel(int level) { PlayerPrefsInt(SelectedArenaMechanicLevelKey, 1).SetValue(level); }

void PlayerData::Awake() {
    // A second instance, for example from loading its scene again, destroys its whole game object
    // and leaves the first one registered.
    if (Instance() && Instance() != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    InstanceSlot() = Engine::Handle<PlayerData>(this);
    Harlo::Quindle::Utils::ListenerUtils::Register(this);
}

void PlayerData::OnDestroy() {
    // A duplicate destroyed in Awake also ends up here; without this check it would clear the slot
    // that belongs to the surviving instance.
    if (Instance() != this) return;
    Harlo::Quindle::Utils::ListenerUtils::Unregister(this);
    InstanceSlot() = {};
}

void PlayerData::OnMatchEnded(const ClientMatchResultsResponse&, bool, bool) {
    // Counts each reported match by one whatever its result, as all three arguments are ignored.
    TotalMatchesCompletedPref().SetValue(TotalMatchesCompleted() + 1);
}
