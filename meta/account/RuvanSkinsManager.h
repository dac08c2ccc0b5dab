#pragma once
// The characters' skins, the one place that knows them. A character's look is carried as a
// skin id; the empty text is the character's own look (DEFAULT_SKIN).
//
// The client's half: the catalogue (from the login reply, set once per process) with the assets
// of the skins whose content is in, the skins the account owns, the skin selected for each
// character (kept in the preference "CurrentRuvanSkinIds") and the skin of every player of the
// match being played. A skin id the catalogue does not know, whether the server announced it or
// an old selection names it, is logged as "No data for skin <id>" and worn as the default look.
//
// The dedicated server's half, loaded at its start-up: the bot skin chance and the skin
// catalogue grouped by lower-case character id. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Promise.h"
#include "meta/account/RuvanSkinAssets.h"
#include "meta/account/RuvanSkinBackendData.h"

namespace Ruvo::Account {

class RuvanSkinsManager {
public:
    static constexpr const char* DEFAULT_SKIN = "";
    static constexpr const char* CURRENT_RUVAN_SKIN_IDS_KEY = "CurrentRuvanSkinIds";
    static constexpr const char* AccountSkinsQuery = "from account_ruvan_skins";
    static constexpr const char* AuthoritySettingsQuery = "from authority_ruvan_skins_data";
    static constexpr const char* CatalogueQuery = "from ruvan_skins";
    // The content type of the skins' downloadable content.
    static constexpr const char* SkinContentType = "RuvanSkin";

    enum class ImageType { FullBodyPortrait = 0, Avatar = 1, Icon = 2, FullModelPreview = 3 };
    enum class SoundType {
        AttackRegular = 0, AttackSuper = 1, AttackHitWall = 2, SuperAttackHitWall = 3,
        RegularBounce = 4, SuperBounce = 5, Reload = 6, EmptyClip = 7
    };
    enum class Alignment { Friendly = 0, Hostile = 1 };
    enum class AttackEffectType { RegularShot = 0, SuperShot = 1, RegularBounce = 2, SuperBounce = 3 };

    // ---- client ----

    // Sets the catalogue once per process (a later call keeps it) and reads the stored
    // selection at every login; a selection naming a skin the catalogue lacks is dropped with
    // "No data for skin <id>".
    static void Initialize(const std::vector<RuvanSkinBackendData>& backendData);
    // Asks the content loader for the skins' content; OnAssetsLoaded is raised when it is in.
    static Engine::Promise<void> LoadSkinBundles();
    // Loads the owned skins over the lobby (once per account), then drops every selection of a
    // skin the account does not own and stores the selection. Rejects when the query fails.
    static Engine::Promise<void> LoadAccountSkinIds();
    static void AddSkinAssets(const RuvanSkinAssetNames& assets);
    // Forgets the account's skins: the owned set, the selection and the match's skins (the
    // next account loads its own).
    static void ClearAccountState();

    static void SetAccountSkinUnlockedForRuvan(const std::string& skinId);
    static bool IsSkinUnlockedForRuvan(const std::string& skinId);
    static std::vector<std::string> GetAccountSkinsForRuvan(const std::string& ruvanId);
    static bool AccountHasAnySkinsForRuvan(const std::string& ruvanId);
    static std::vector<std::string> GetAllSkinIdsForRuvan(const std::string& ruvanId);
    static bool AreSkinAssetsLoaded(const std::string& skinId);
    static std::string GetSkinName(const std::string& skinId);
    static std::string GetRuvanCurrentSkinId(const std::string& ruvanId);
    static void SetCurrentSkin(const std::string& skinId);
    static void RemoveRuvanSkin(const std::string& ruvanId);

    static void ResetMatchPlayerSkinIds();
    // The first registration of a player wins; a skin the catalogue lacks is registered as the
    // default look.
    static void RegisterSkinIdForMatchPlayerId(int playerId, const std::string& skinId);
    static std::string GetMatchSkinIdByPlayerId(int playerId);

    // The skin's asset when its content is in and has it, else the character's own. A skin id
    // the catalogue lacks logs "No data for skin <id>" and answers the empty text.
    static std::string GetLobbyCharacterModel(const std::string& skinId);
    static std::string GetMatchRuvan(const std::string& skinId);
    static std::string GetMatchWeapon(const std::string& skinId);
    static std::string GetCharacterImage(const std::string& skinId, ImageType type);
    static std::string GetSound(const std::string& skinId, SoundType type);
    static std::string GetAttackEffect(const std::string& skinId, Alignment alignment, AttackEffectType type);

    static std::string GetRuvanIdFromSkinOrRuvanId(const std::string& skinOrRuvanId);
    static std::string GetSkinIdFromSkinOrRuvanId(const std::string& skinOrRuvanId);

    static inline Engine::CallbackList<> OnAssetsLoaded;

    // The selection as stored: {"Data": {character id: skin id}}.
    static const std::map<std::string, std::string>& CurrentRuvanSkinIds() { return _currentRuvanSkinIds; }
    static const std::map<std::string, ClientRuvanSkinData>& ClientCatalogue() { return _clientRuvanSkinData; }

    // ---- dedicated server ----

    // Sends both queries at once over the server link with a fresh, empty catalogue; resolves
    // when both replies are in. An empty reply logs its error and leaves that half empty (bots
    // then wear the default look); a failed query or an error reply rejects, naming the query.
    // Also installs the bots' skin generator (AuthorityGenerateBotSkinId behind BotSkins).
    static Engine::Promise<void> LoadAuthorityData();

    // A bot's skin: the empty text (default look) when `chanceDraw` is above the bot skin chance
    // or the character (in any letter case) has no listed skins, else its skin at `pick` modulo
    // their count.
    static std::string AuthorityGenerateBotSkinId(const std::string& ruvanId, float chanceDraw, uint32_t pick);

    static inline AuthorityRuvanSkinsData AuthoritySettings;
    static inline std::map<std::string, std::vector<std::string>> AuthoritySkinIdsByRuvanId;

    static void ResetForTesting();

private:
    // The catalogue entry, or none after logging "No data for skin <id>".
    static const ClientRuvanSkinData* Entry(const std::string& skinId);
    static void UpdatePlayerPrefsWithCurrentRuvanSkins();
    static void ReadStoredSelection();

    static inline std::map<std::string, ClientRuvanSkinData> _clientRuvanSkinData;
    static inline std::map<std::string, std::vector<std::string>> _skinIdsByRuvanId;
    static inline bool _backendDataSet = false;
    static inline std::map<std::string, std::string> _currentRuvanSkinIds;
    // Owned skins in the order they were added.
    static inline std::vector<std::string> _accountSkinIds;
    static inline bool _accountSkinsLoaded = false;
    static inline std::map<int, std::string> _matchSkinIdPerPlayerId;
};

}  // namespace Ruvo::Account
