/*
 * Keeps skin state in static maps and answers questions about it by skin id or character id. On
 * the client, Initialize has to come first: AddSkinAssets attaches only to catalogue entries, and
 * LoadAccountSkinIds prunes the selection that Initialize read. The asset getters share one path,
 * from Entry to the catalogue row and then through WithFallback to the skin's asset or the
 * character's own. Character ids are lower-cased before they are used as map keys, while skin ids
 * are compared exactly as given. The server half fills its own two statics from two queries and
 * serves bots from them.
 */
#include "meta/account/RuvanSkinsManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "backend/query/GQLModelsHelper.h"
#include "contracts/account/BotSkins.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/core/data/GameData.h"
#include "match/core/data/RuvanData.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Account {

namespace {

using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

template <class T>
void ThrowOnError(const std::string& query, const Helper::Response<T>& reply) {
    // Thrown from inside a Then step, this turns into a rejection of the promise the loader
    // returned.
    if (reply.IsError()) throw std::runtime_error("Query \"" + query + "\" failed: " + *reply.error);
}

// The initialiser exists for its side effect, registering the reset handler during static
// initialisation; nothing reads the flag itself.
[[maybe_unused]] const bool g_resetRegisteredRuvanSkinsManager = [] {
    Engine::Runtime::AddResetHandler("RuvanSkinsManager", [] { RuvanSkinsManager::ResetForTesting(); });
    return true;
}();

std::shared_ptr<Ruvo::Data::RuvanData> Character(const std::string& ruvanId) {
    auto* gameData = Ruvo::Data::GameData::Instance();
    return gameData ? gameData->GetRuvanById(ruvanId) : nullptr;
}

const Ruvo::Match::WeaponData* WeaponOf(const Ruvo::Data::RuvanData* ruvan) {
    // The cast gives null both for a missing weapon and for one of another type, so callers need a
    // single check. The result is a borrowed pointer.
    return ruvan ? dynamic_cast<const Ruvo::Match::WeaponData*>(ruvan->Weapon().get()) : nullptr;
}

// The skin's asset when its content is in and sets it, else the character's own.
template <class SkinAsset, class OwnAsset>
std::string WithFallback(const ClientRuvanSkinData& entry, SkinAsset skinAsset, OwnAsset ownAsset) {
    // The fallback is decided per asset: a skin whose content is in but which leaves one name
    // empty still takes that one from the character.
    if (entry.Assets()) {
        std::string asset = skinAsset(*entry.Assets());
        if (!asset.empty()) return asset;
    }
    const auto ruvan = Character(entry.RuvanId());
    return ruvan ? ownAsset(*ruvan) : std::string();
}

}  // namespace

// ---- client ----

void ClientRuvanSkinData::SetBackendData(const RuvanSkinBackendData& data) {
    _backendData = data;
    // The lower-cased copy is what the maps are keyed by; the row itself keeps the backend's
    // spelling.
    _ruvanId = Lower(data.ruvan_id);
}

void RuvanSkinAssets::Start() {
    Engine::Log::Info("Ruvan skin " + Assets.SkinId + " loaded");
    RuvanSkinsManager::AddSkinAssets(Assets);
}

void RuvanSkinsManager::ReadStoredSelection() {
    // Clearing before anything is read means each early return below leaves an empty selection,
    // not the previous account's.
    _currentRuvanSkinIds.clear();
    const std::string stored = Engine::PlayerPrefs::GetString(CURRENT_RUVAN_SKIN_IDS_KEY, "");
    if (stored.empty()) return;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the error branch below.
    const nlohmann::json parsed = nlohmann::json::parse(stored, nullptr, false);
    const auto data = parsed.is_object() ? parsed.find("Data") : parsed.end();
    if (data == parsed.end() || !data->is_object()) {
        Engine::Log::Error("RuvanSkinsManager: the stored skin selection is not readable; starting without one");
        return;
    }
    // Entries are taken one by one, and those whose value is not text are skipped: {"Data":
    // {"Foo": "foo_1", "bar": 3}} yields only foo with foo_1.
    for (const auto& [ruvanId, skinId] : data->items())
        if (skinId.is_string()) _currentRuvanSkinIds[Lower(ruvanId)] = skinId.get<std::string>();
}

void RuvanSkinsManager::Initialize(const std::vector<RuvanSkinBackendData>& backendData) {
    if (!_backendDataSet) {
        _clientRuvanSkinData.clear();
        _skinIdsByRuvanId.clear();
        for (const RuvanSkinBackendData& row : backendData) {
            ClientRuvanSkinData entry;
            entry.SetBackendData(row);
            // The character id has to be read here, before the next line moves the entry away. The
            // list keeps the order of the backend rows, which is the order the skin picker shows.
            _skinIdsByRuvanId[entry.RuvanId()].push_back(row.skin_id);
            _clientRuvanSkinData[row.skin_id] = std::move(entry);
        }
        _backendDataSet = true;
    }
    // The selection belongs to whoever signs in now: read again at every login.
    ReadStoredSelection();
    for (auto it = _currentRuvanSkinIds.begin(); it != _currentRuvanSkinIds.end();) {
        // An empty skin id means the default look and needs no catalogue row. Drops made here
        // change memory only; the preference is rewritten by the next
        // UpdatePlayerPrefsWithCurrentRuvanSkins.
        if (!it->second.empty() && !_clientRuvanSkinData.count(it->second)) {
            Engine::Log::Error("No data for skin " + it->second);
            it = _currentRuvanSkinIds.erase(it);
        } else {
            ++it;
        }
    }
}

Engine::Promise<void> RuvanSkinsManager::LoadSkinBundles() {
    return ClientStartupHooks::LoadContent(SkinContentType).Then([] { OnAssetsLoaded.InvokeGuarded("OnAssetsLoaded"); });
}

Engine::Promise<void> RuvanSkinsManager::LoadAccountSkinIds() {
    // The flag is set only after a good reply, so a failed load can be tried again, and
    // ClearAccountState lowers it for the next account.
    if (_accountSkinsLoaded) {
        Engine::Log::Info("Account skins already loaded");
        return Engine::Promise<void>::Resolved();
    }
    Engine::Log::Info("Loading account skins from GQL");
    return Helper::GQL<AccountRuvanSkins>(AccountSkinsQuery, Helper::FetchType::ClientOnly)
        .Then([](const Helper::Response<AccountRuvanSkins>& reply) {
            // Checked before any state changes: an error reply leaves the owned skins and the
            // selection as they were.
            ThrowOnError(AccountSkinsQuery, reply);
            for (const AccountRuvanSkins& item : reply.items.value_or(std::vector<AccountRuvanSkins>{}))
                for (const std::string& skinId : item.skin_ids) SetAccountSkinUnlockedForRuvan(skinId);
            _accountSkinsLoaded = true;
            // Pruning has to wait until the owned skins are filled in, otherwise every selection
            // but the default look would be dropped as not unlocked.
            for (auto it = _currentRuvanSkinIds.begin(); it != _currentRuvanSkinIds.end();) {
                if (!IsSkinUnlockedForRuvan(it->second)) {
                    Engine::Log::Error("Ruvan " + it->first + " skin " + it->second +
                                       " was selected as default in player prefs, but is not unlocked for this "
                                       "account. deleting from player prefs!");
                    it = _currentRuvanSkinIds.erase(it);
                } else {
                    ++it;
                }
            }
            // Written even when nothing was dropped here, so that selections Initialize removed
            // also disappear from the preference.
            UpdatePlayerPrefsWithCurrentRuvanSkins();
        });
}

void RuvanSkinsManager::AddSkinAssets(const RuvanSkinAssetNames& assets) {
    // Content that arrives before the catalogue is refused, so Initialize has to run before the
    // skins' content starts.
    auto entry = _clientRuvanSkinData.find(assets.SkinId);
    if (entry == _clientRuvanSkinData.end()) {
        Engine::Log::Error("No backend data for " + assets.SkinId);
        return;
    }
    // The first set of assets stays; a second one for the same skin is logged and ignored.
    if (entry->second.Assets()) {
        Engine::Log::Error("Skin " + assets.SkinId + " was already loaded");
        return;
    }
    entry->second.SetAssets(assets);
}

// The catalogue, the loaded assets and the stored preference survive. The preference is read again
// by Initialize at the next login, so signing out does not erase the choice.
void RuvanSkinsManager::ClearAccountState() {
    _accountSkinIds.clear();
    _accountSkinsLoaded = false;
    _currentRuvanSkinIds.clear();
    _matchSkinIdPerPlayerId.clear();
}

void RuvanSkinsManager::SetAccountSkinUnlockedForRuvan(const std::string& skinId) {
    // Adding is idempotent, so a skin that appears in several rows of the reply, or is unlocked
    // again later, is held once.
    if (std::find(_accountSkinIds.begin(), _accountSkinIds.end(), skinId) == _accountSkinIds.end())
        _accountSkinIds.push_back(skinId);
}

bool RuvanSkinsManager::IsSkinUnlockedForRuvan(const std::string& skinId) {
    // The default look counts as owned by every account, which also keeps empty selections through
    // the pruning in LoadAccountSkinIds.
    return skinId.empty() || std::find(_accountSkinIds.begin(), _accountSkinIds.end(), skinId) != _accountSkinIds.end();
}

std::vector<std::string> RuvanSkinsManager::GetAccountSkinsForRuvan(const std::string& ruvanId) {
    std::vector<std::string> skins{DEFAULT_SKIN};
    const std::string ruvan = Lower(ruvanId);
    for (const std::string& skinId : _accountSkinIds) {
        auto entry = _clientRuvanSkinData.find(skinId);
        // An owned skin that the catalogue does not list is left out silently, as there is no row
        // to tell whose it is.
        if (entry != _clientRuvanSkinData.end() && entry->second.RuvanId() == ruvan) skins.push_back(skinId);
    }
    return skins;
}

bool RuvanSkinsManager::AccountHasAnySkinsForRuvan(const std::string& ruvanId) {
    // The list starts with the default look, so its size is one even when nothing is owned; two or
    // more means a real skin.
    return GetAccountSkinsForRuvan(ruvanId).size() > 1;
}

std::vector<std::string> RuvanSkinsManager::GetAllSkinIdsForRuvan(const std::string& ruvanId) {
    // The default look goes in first, which gives it slot 0 in the picker. An unknown character
    // gets just this one entry.
    std::vector<std::string> skins{DEFAULT_SKIN};
    auto listed = _skinIdsByRuvanId.find(Lower(ruvanId));
    if (listed != _skinIdsByRuvanId.end()) skins.insert(skins.end(), listed->second.begin(), listed->second.end());
    return skins;
}

const ClientRuvanSkinData* RuvanSkinsManager::Entry(const std::string& skinId) {
    auto entry = _clientRuvanSkinData.find(skinId);
    // The pointer refers into the static map, whose nodes stay in place when others are added. It
    // holds until the catalogue is cleared.
    if (entry != _clientRuvanSkinData.end()) return &entry->second;
    Engine::Log::Error("No data for skin " + skinId);
    return nullptr;
}

bool RuvanSkinsManager::AreSkinAssetsLoaded(const std::string& skinId) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    return entry && entry->Assets().has_value();
}

std::string RuvanSkinsManager::GetSkinName(const std::string& skinId) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    return entry ? entry->Name() : std::string();
}

std::string RuvanSkinsManager::GetRuvanCurrentSkinId(const std::string& ruvanId) {
    auto selected = _currentRuvanSkinIds.find(Lower(ruvanId));
    return selected == _currentRuvanSkinIds.end() ? std::string(DEFAULT_SKIN) : selected->second;
}

void RuvanSkinsManager::SetCurrentSkin(const std::string& skinId) {
    // An empty skin id cannot say which character it is meant for, so going back to the default
    // look goes through RemoveRuvanSkin, which takes the character id.
    if (skinId.empty()) {
        Engine::Log::Error("Use RemoveRuvanSkin to remove a skin from a ruvan");
        return;
    }
    const ClientRuvanSkinData* entry = Entry(skinId);
    if (!entry) return;  // an unknown skin stays unselected: the character keeps its look
    // The character comes from the catalogue row, not from the caller, and its earlier choice is
    // overwritten: one selection per character.
    _currentRuvanSkinIds[entry->RuvanId()] = skinId;
    UpdatePlayerPrefsWithCurrentRuvanSkins();
}

void RuvanSkinsManager::RemoveRuvanSkin(const std::string& ruvanId) {
    // erase returns the number of entries removed, so the preference is written only when there
    // was a selection.
    if (_currentRuvanSkinIds.erase(Lower(ruvanId))) UpdatePlayerPrefsWithCurrentRuvanSkins();
}

void RuvanSkinsManager::UpdatePlayerPrefsWithCurrentRuvanSkins() {
    // Starting from an explicit object matters for an empty selection: it is stored as
    // {"Data":{}}, whereas a null value there would be rejected by ReadStoredSelection as
    // unreadable.
    nlohmann::json data = nlohmann::json::object();
    for (const auto& [ruvanId, skinId] : _currentRuvanSkinIds) data[ruvanId] = skinId;
    Engine::PlayerPrefs::SetString(CURRENT_RUVAN_SKIN_IDS_KEY, nlohmann::json{{"Data", data}}.dump());
}

// Needed between matches: because the first registration wins, ids left from the last match would
// block the new ones for the same player ids.
void RuvanSkinsManager::ResetMatchPlayerSkinIds() { _matchSkinIdPerPlayerId.clear(); }

void RuvanSkinsManager::RegisterSkinIdForMatchPlayerId(int playerId, const std::string& skinId) {
    if (_matchSkinIdPerPlayerId.count(playerId)) return;
    // The empty id is accepted without a lookup, as Entry would log an error for it.
    const bool known = skinId.empty() || Entry(skinId) != nullptr;
    _matchSkinIdPerPlayerId.emplace(playerId, known ? skinId : std::string(DEFAULT_SKIN));
}

std::string RuvanSkinsManager::GetMatchSkinIdByPlayerId(int playerId) {
    auto found = _matchSkinIdPerPlayerId.find(playerId);
    // A player who was not registered is answered with the default look, without logging.
    return found == _matchSkinIdPerPlayerId.end() ? std::string(DEFAULT_SKIN) : found->second;
}

std::string RuvanSkinsManager::GetLobbyCharacterModel(const std::string& skinId) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    // The empty id gets no special treatment in this getter or the ones below: unless the
    // catalogue lists it, it is answered like an unknown skin, not with the character's own asset.
    if (!entry) return {};
    return WithFallback(*entry, [](const RuvanSkinAssetNames& a) { return a.LobbyRuvan; },
                        [](const Ruvo::Data::RuvanData& r) { return r.MenuPreviewModel(); });
}

std::string RuvanSkinsManager::GetMatchRuvan(const std::string& skinId) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    if (!entry) return {};
    return WithFallback(*entry, [](const RuvanSkinAssetNames& a) { return a.MatchRuvan; },
                        [](const Ruvo::Data::RuvanData& r) { return r.CharacterModel(); });
}

std::string RuvanSkinsManager::GetMatchWeapon(const std::string& skinId) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    if (!entry) return {};
    return WithFallback(*entry, [](const RuvanSkinAssetNames& a) { return a.MatchWeapon; },
                        [](const Ruvo::Data::RuvanData& r) {
                            const auto* weapon = WeaponOf(&r);
                            // A character without a weapon of this type gives the empty text, so
                            // callers have to expect no model.
                            return weapon ? weapon->Model() : std::string();
                        });
}

std::string RuvanSkinsManager::GetCharacterImage(const std::string& skinId, ImageType type) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    if (!entry) return {};
    return WithFallback(
        *entry,
        [type](const RuvanSkinAssetNames& a) {
            switch (type) {
                case ImageType::FullBodyPortrait: return a.FullBodyPortrait;
                case ImageType::Avatar: return a.AvatarImage;
                case ImageType::Icon: return a.IconImage;
                case ImageType::FullModelPreview: return a.FullModelPreview;
            }
            // Reached only by a value outside the enumerators, as each of them returns above.
            // Empty text then leads WithFallback on to the character.
            return std::string();
        },
        [type](const Ruvo::Data::RuvanData& r) {
            switch (type) {
                case ImageType::FullBodyPortrait: return r.FullBodyPortrait();
                case ImageType::Avatar: return r.AvatarImage();
                case ImageType::Icon: return r.RuvanIconImage();
                case ImageType::FullModelPreview: return r.FullModelPreview();
            }
            return std::string();
        });
}

std::string RuvanSkinsManager::GetSound(const std::string& skinId, SoundType type) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    if (!entry) return {};
    // Each sound falls back by itself: a skin that sets a reload sound but no empty-clip sound
    // plays its own for the first and the weapon's for the second.
    return WithFallback(
        *entry,
        [type](const RuvanSkinAssetNames& a) {
            switch (type) {
                case SoundType::AttackRegular: return a.RegularAttackSound;
                case SoundType::AttackSuper: return a.SuperAttackSound;
                case SoundType::AttackHitWall: return a.AttackHitWallSound;
                case SoundType::SuperAttackHitWall: return a.SuperAttackHitWallSound();
                case SoundType::RegularBounce: return a.RegularBounceSfx;
                case SoundType::SuperBounce: return a.SuperBounceSfx;
                case SoundType::Reload: return a.ReloadSound;
                case SoundType::EmptyClip: return a.EmptyClipSound;
            }
            return std::string();
        },
        [type](const Ruvo::Data::RuvanData& r) {
            const auto* weapon = WeaponOf(&r);
            // The character's own sounds live on its weapon, so without one there is nothing left
            // to fall back to.
            if (!weapon) return std::string();
            const Ruvo::Match::WeaponClientAssets& w = weapon->ClientAssets();
            switch (type) {
                case SoundType::AttackRegular: return w.RegularShotSfx;
                case SoundType::AttackSuper: return w.SuperShotSfx;
                case SoundType::AttackHitWall: return w.OnHitWallSfx;
                case SoundType::SuperAttackHitWall: return w.OnSuperShotHitWallSfx;
                case SoundType::RegularBounce: return w.OnRegularBounceSfx;
                case SoundType::SuperBounce: return w.OnSuperBounceSfx;
                case SoundType::Reload: return w.ReloadSfx;
                case SoundType::EmptyClip: return w.EmptyClipSfx;
            }
            return std::string();
        });
}

std::string RuvanSkinsManager::GetAttackEffect(const std::string& skinId, Alignment alignment, AttackEffectType type) {
    const ClientRuvanSkinData* entry = Entry(skinId);
    if (!entry) return {};
    // Any alignment other than Friendly is treated as hostile.
    const bool friendly = alignment == Alignment::Friendly;
    return WithFallback(
        *entry,
        [friendly, type](const RuvanSkinAssetNames& a) {
            switch (type) {
                case AttackEffectType::RegularShot:
                    return friendly ? a.RegularAttackFriendlyEffect : a.RegularAttackHostileEffect;
                case AttackEffectType::SuperShot: return friendly ? a.SuperAttackFriendlyEffect : a.SuperAttackHostileEffect;
                case AttackEffectType::RegularBounce:
                    return friendly ? a.RegularAttackBounceFriendlyEffect : a.RegularAttackBounceHostileEffect;
                case AttackEffectType::SuperBounce:
                    return friendly ? a.SuperAttackBounceFriendlyEffect : a.SuperAttackBounceHostileEffect;
            }
            return std::string();
        },
        [friendly, type](const Ruvo::Data::RuvanData& r) {
            const auto* weapon = WeaponOf(&r);
            if (!weapon) return std::string();
            // Two independent choices: super picks the projectile data, bounce picks the effect
            // within it. SuperBounce with Hostile sets both flags and ends at the super
            // projectile's HostileBounceEffect.
            const bool super = type == AttackEffectType::SuperShot || type == AttackEffectType::SuperBounce;
            const Ruvo::Match::ProjectileData& p = weapon->GetProjectileData(super);
            const bool bounce = type == AttackEffectType::RegularBounce || type == AttackEffectType::SuperBounce;
            if (bounce) return friendly ? p.FriendlyBounceEffect() : p.HostileBounceEffect();
            return friendly ? p.FriendlyTemplate() : p.HostileTemplate();
        });
}

std::string RuvanSkinsManager::GetRuvanIdFromSkinOrRuvanId(const std::string& skinOrRuvanId) {
    if (!_backendDataSet) {
        Engine::Log::Error("Backend data was not set");
        return {};
    }
    // Looked up directly and not through Entry, because a character id is a normal input here and
    // should not log an error. It is returned with its letter case unchanged, while a skin id
    // yields the lower-cased character id.
    auto entry = _clientRuvanSkinData.find(skinOrRuvanId);
    return entry == _clientRuvanSkinData.end() ? skinOrRuvanId : entry->second.RuvanId();
}

std::string RuvanSkinsManager::GetSkinIdFromSkinOrRuvanId(const std::string& skinOrRuvanId) {
    if (!_backendDataSet) {
        Engine::Log::Error("Backend data was not set");
        return {};
    }
    // A character id gives the empty text, which reads as the default look for that character.
    return _clientRuvanSkinData.count(skinOrRuvanId) ? skinOrRuvanId : std::string();
}

// ---- dedicated server ----

std::string RuvanSkinsManager::AuthorityGenerateBotSkinId(const std::string& ruvanId, float chanceDraw, uint32_t pick) {
    // A draw equal to the chance still gets a skin: with a chance of 0.25, a draw of 0.25 passes
    // and 0.3 does not.
    if (AuthoritySettings.bot_skin_chance < chanceDraw) return DEFAULT_SKIN;
    const auto skins = AuthoritySkinIdsByRuvanId.find(Lower(ruvanId));
    // The emptiness check also protects the modulo below from dividing by zero.
    if (skins == AuthoritySkinIdsByRuvanId.end() || skins->second.empty()) return DEFAULT_SKIN;
    // With three skins, a pick of 7 gives 7 % 3 = 1, the second one listed.
    return skins->second[pick % skins->second.size()];
}

Engine::Promise<void> RuvanSkinsManager::LoadAuthorityData() {
    // The catalogue reply appends to these lists, so without this a second load would list every
    // skin twice.
    AuthoritySkinIdsByRuvanId.clear();
    // Installed before the replies arrive; a bot generated in the meantime finds the catalogue
    // empty and gets the default look.
    BotSkins::Install(&RuvanSkinsManager::AuthorityGenerateBotSkinId);
    auto settings = Helper::GQL<AuthorityRuvanSkinsData>(AuthoritySettingsQuery, Helper::FetchType::DedicatedServerOnly)
                        .Then([](const Helper::Response<AuthorityRuvanSkinsData>& reply) {
                            ThrowOnError(AuthoritySettingsQuery, reply);
                            // An empty reply is logged and does not hold the server's start-up:
                            // the settings keep their defaults.
                            if (reply.count <= 0 || !reply.items || reply.items->empty()) {
                                Engine::Log::Error("Could not get authority ruvan skins settings");
                                return;
                            }
                            // First needs at least one row, which the check above ensures.
                            AuthoritySettings = reply.First();
                        });
    auto catalogue = Helper::GQL<RuvanSkinBackendData>(CatalogueQuery, Helper::FetchType::DedicatedServerOnly)
                         .Then([](const Helper::Response<RuvanSkinBackendData>& reply) {
                             ThrowOnError(CatalogueQuery, reply);
                             if (reply.count <= 0 || !reply.items) {
                                 Engine::Log::Error("Could not get ruvan skins data");
                                 return;
                             }
                             for (const RuvanSkinBackendData& row : *reply.items)
                                 AuthoritySkinIdsByRuvanId[Lower(row.ruvan_id)].push_back(row.skin_id);
                         });
    // The two replies may arrive in either order, because each writes only its own static.
    return Engine::All(std::vector<Engine::Promise<void>>{settings, catalogue});
}

void RuvanSkinsManager::ResetForTesting() {
    AuthoritySettings = AuthorityRuvanSkinsData{};
    AuthoritySkinIdsByRuvanId.clear();
    OnAssetsLoaded.Clear();
    _clientRuvanSkinData.clear();
    _skinIdsByRuvanId.clear();
    _backendDataSet = false;
    // Covers the remaining client state: owned skins, their loaded flag, the selection and the
    // match's skins. The stored preference is not touched.
    ClearAccountState();
}

}  // namespace Ruvo::Account
