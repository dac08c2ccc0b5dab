#pragma once
// The one persistent store of static game data, on the client and the dedicated server alike:
// characters, match types, the pickup, crate and non-player entity kinds of the resource
// folders, box visuals and shared content assets. Filled from the resource folders when it is
// created, by loader components in content, and by the backend's character and attack tables.
// Never emptied. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/game/sound/SoundAssets.h"
#include "match/core/data/ArenaContentData.h"
#include "match/core/data/BackendRuvanData.h"
#include "match/core/data/ContentAssets.h"
#include "match/core/data/RuvanData.h"
#include "match/core/data/RuvoBoxData.h"

namespace Ruvo::Data {

class MatchTypeData;
class WeaponDataLoader;

class GameData : public Engine::Component {
public:
    static constexpr const char* DEFAULT_MATCH_TYPE_ID = "default";

    std::string _pickupResourcePath = "Pickups";
    std::string _arenaCrateResourcePath = "ArenaCrates";
    std::string _nontPlayerArenaEntitiesDataPath = "NonePlayerArenaEntitiesData";
    // The models' hit-flash shaders and timing (InGameMaterialAnimationData).
    std::string _inGameEffectDataPath = "MatchClient/InGameEffectData";
    std::vector<RuvoBoxData> _ruvoBoxesData;
    std::shared_ptr<const SoundAssets> _soundAssets;
    // Assets of other subsystems, by content name.
    std::string _aiGeneralSettings;
    InGameEffectData _ruvanEffectData;
    std::string _lobbyRuvanAssetsData;
    std::string _arenaDestructibleEffectTemplates;
    std::string _defaultPortraitImage;
    bool _dontWaitForPlayers = false;
    int _maxPlayers = 10;
    int _userStars = 5000;

    static GameData* Instance() { return _instance.Get(); }

    // A second store destroys its object; the first loads the resource folders and persists.
    void Awake() override;

    const std::vector<MatchTypeData*>& MatchTypes() const { return _activeMatchTypesData; }
    const std::vector<std::shared_ptr<RuvanData>>& Ruvans() const { return _ruvansData; }
    std::vector<std::shared_ptr<RuvanData>> PlayerRuvans() const;
    const std::map<Match::Data::NonePlayerArenaEntityType, Match::Data::NonePlayerArenaEntityData>&
    NonePlayerArenaEntityData() const {
        return _nonePlayerArenaEntityData;
    }
    const std::string& AIGeneralSettings() const { return _aiGeneralSettings; }
    const SoundAssets* GetSoundAssets() const { return _soundAssets.get(); }
    const std::string& LobbyRuvanAssetsData() const { return _lobbyRuvanAssetsData; }
    const std::string& ArenaDestructibleEffectTemplates() const { return _arenaDestructibleEffectTemplates; }
    InGameEffectData& InGameMaterialAnimationData() { return _ruvanEffectData; }
    const std::string& GetDefaultPortraitImage() const { return _defaultPortraitImage; }
    float HighestRuvanSpeed() const { return _highestRuvanSpeed; }
    bool DebugServerDontWaitForPlayers() const { return _dontWaitForPlayers; }
    int DebugServerMaxPlayers() const { return _maxPlayers; }
    int DebugServerUserStars() const { return _userStars; }

    // Lookups log and answer none (or -1, or false) for what is not present.
    std::shared_ptr<RuvanData> GetRuvanById(const std::string& ruvanId) const;
    // An index missing from the map is an error raised to the caller.
    std::shared_ptr<RuvanData> GetRuvanByIndex(int index) const;
    int GetRuvanIndexById(const std::string& ruvanId) const;
    bool IsRuvanLoaded(const std::string& ruvanId) const;
    MatchTypeData* GetMatchTypeByID(const std::string& id) const;
    bool MatchTypeExists(const std::string& id) const;
    // As GetMatchTypeByID without its log lines (and without the "default" alias).
    MatchTypeData* FindMatchType(const std::string& id) const;
    const RuvoBoxData* GetBoxByType(RuvoBoxSource source, RuvoBoxSizeType size) const;
    const Match::Data::PickupData* GetPickupData(Match::Data::PickupType type);
    const Match::Data::ArenaCrateData* GetArenaCrateData(Match::Data::ArenaCrateType type);

    void AddRuvanData(const BackendRuvanData& data, bool isNpc);
    void AddAttacksDataToRuvans();
    void AddRuvanClientAssets(const std::string& id, std::string fullBodyPortrait, std::string fullModelPreview,
                              std::string avatarImage, std::string iconImage, std::string characterModel,
                              std::string menuPreviewModel);
    void SetWeaponData(const WeaponDataLoader& data);
    void SetMatchTypeDataWithAssets(MatchTypeData* data);

private:
    void LoadResources();

    static inline Engine::Handle<GameData> _instance;
    float _highestRuvanSpeed = 0.0f;
    std::vector<std::shared_ptr<RuvanData>> _ruvansData;
    std::map<int, int> _ruvanDataListIndexByRuvanIndex;
    std::vector<Match::Data::PickupData> _pickupsData;
    std::vector<Match::Data::ArenaCrateData> _arenaCratesData;
    std::vector<MatchTypeData*> _activeMatchTypesData;
    std::map<Match::Data::PickupType, size_t> _cachedPickupDataByType;
    std::map<Match::Data::ArenaCrateType, size_t> _cachedArenaCrateDataByType;
    std::map<Match::Data::NonePlayerArenaEntityType, Match::Data::NonePlayerArenaEntityData> _nonePlayerArenaEntityData;
};

}  // namespace Ruvo::Data
