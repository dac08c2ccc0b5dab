#pragma once
// One match type: its id, the rules object's template, party and team limits, respawn and
// currency rules, its lobby presentation and its arenas (per layout id the pair of templates
// that builds the arena). Created by a match-type loader; the place where the arena layout is
// chosen from the layout seed and the arena is instantiated.
#include <map>
#include <string>
#include <vector>

#include "contracts/arena/IArena.h"
#include "contracts/scenes/IArenaResourceScenes.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "match/core/data/MatchTypeDataLoader.h"
#include "match/core/data/MatchTypeIds.h"

namespace Ruvo::Data {

// The templates of one arena layout (content names; no visual template in authority scenes).
struct matchTypeArenaTemplate {
    std::string ArenaTemplate;
    std::string ArenaClientAssetsTemplate;
};

struct ArenaAssetTemplates {
    std::string ArenaLayout;
    std::string ArenaVisualAssets;
};

class MatchTypeData : public Engine::Component, public MatchTypeIds {
public:
    // The scenes manager that loads arena resource scenes (none until it registers).
    static void SetArenaResourceScenes(IArenaResourceScenes* scenes) { ArenaScenes() = scenes; }

    void SetClientData(ClientMatchTypeDataLoader* data) {
        _clientData = Engine::Handle<ClientMatchTypeDataLoader>(data);
    }
    void SetAuthorityData(AuthorityMatchTypeDataLoader* data) {
        _authorityData = Engine::Handle<AuthorityMatchTypeDataLoader>(data);
    }

    // Either side: the authority data when set, else the client data.
    const std::string& ID() const { return Either()._id; }
    const std::string& ProcessorTemplate() const { return Either()._processorTemplate; }
    bool ArePlayersInvincibleWhenMatchStarts() const { return Either()._arePlayersInvincibleWhenMatchStarts; }
    float InvincibilityDuration() const { return Either()._invincibilityDuration; }
    const std::vector<int>& PlayerPickupDropsOnDeathByPickupsCollected() const {
        return Either()._playerPickupDropsOnDeathByPickupsCollected;
    }
    float CurrencyInStructureRatioToDropFromTakingDamage() const {
        return Either()._currencyInStructureRatioToDropFromTakingDamage;
    }
    bool WinnerAutoCollectAllCurrencyWhenMatchEnded() const {
        return Either()._winnerAutoCollectAllCurrencyWhenMatchEnded;
    }
    float WinnerAutoCollectionTime() const { return Either()._winnerAutoCollectionTime; }
    bool KillerAutoCollectsKilledCurrency() const { return Either()._killerAutoCollectsKilledCurrency; }
    bool PlayersDropBackendCurrencyOnDeath() const { return Either()._playersDropBackendCurrencyOnDeath; }
    bool PlayersDropCurrencyWhenTakingDamage() const { return Either()._playersDropCurrencyWhenTakingDamage; }
    int PlayersDamageTakenRequiredToDropCurrency() const { return Either()._playersDamageTakenRequiredToDropCurrency; }
    int NPCsDamageTakenRequiredToDropCurrency() const { return Either()._npcsDamageTakenRequiredToDropCurrency; }
    bool NPCsDropCurrencyWhenTakingDamage() const { return Either()._npcsDropCurrencyWhenTakingDamage; }
    bool TeleportToNextSurfaceOnKill() const { return Either()._teleportToNextSurfaceOnKill; }
    float DelayBeforeTeleportingToNextSurface() const { return Either()._delayBeforeTeleportingToNextSurface; }
    bool IsRespawnEnabled() const { return Either()._isRespawnEnabled; }
    bool IsNPCsRespawnEnabled() const { return Either()._isNPCsRespawnEnabled; }
    int MinPartySize() const { return Either()._minPartySize; }
    int MaxPartySize() const { return Either()._maxPartySize; }
    bool IsTeamBasedMatch() const { return MaxPartySize() > 1; }
    int MaxTeamSize() const { return _maxTeamSize; }
    int MaxTeamCount() const { return _maxTeamCount; }
    int MaxParticipants() const { return _maxTeamSize * _maxTeamCount; }

    // Client only (a process without client data fails).
    const std::string& Name() const { return Client()._name; }
    const std::string& Instructions() const { return Client()._instructions; }
    const std::string& PreviewImage() const { return Client()._previewImage; }
    bool Enabled() const { return Client().Enabled(); }
    bool IsVisibleInMatchTypeSelection() const { return Client()._isVisibleInMatchTypeSelection; }
    Engine::Color ArenaRevealColor() const { return Client()._arenaRevealColor; }
    RuvoBoxSource RuvoBoxType() const { return Client()._ruvoBoxType; }
    const SelectionColorScheme& SelectionColorSchema() const { return Client()._selectionColorSchema; }
    bool HasClientData() const { return _clientData.Get() != nullptr; }

    void SetMaxTeamSizeAndCount(int maxSize, int maxCount) {
        _maxTeamSize = maxSize;
        _maxTeamCount = maxCount;
    }
    void SetArenaRevealTemplate(std::string revealTemplate) { _arenaRevealTemplate = std::move(revealTemplate); }
    const std::string& ArenaRevealTemplate() const { return _arenaRevealTemplate; }
    int GetPlayerPickupDropOnDeath(int pickupsCollected) const;
    Engine::Promise<std::string> GetArenaRevealTemplate();

    void SetMatchTypeArenaTemplate(int id, matchTypeArenaTemplate pair);
    void SetMatchTypeArenaTournamentTemplates(int id, matchTypeArenaTemplate pair);

    Engine::Promise<Match::IArena*> InstantiateArena(int layoutSeed, bool isTournament);
    int GetArenaLayoutIdForSeed(int layoutSeed, bool isTournament) const;
    std::string GetArenaSceneName(int arenaLayoutId, bool isTournament) const;
    bool IsArenaLayoutLoadedToMemory(int arenaLayoutId, bool isTournament) const;
    Engine::Promise<void> VerifyArenaLayoutLoaded(int arenaLayoutId, bool isTournament);
    ArenaAssetTemplates GetArenaAssetTemplatesForLayout(int arenaLayoutId, bool isTournament) const;

private:
    static IArenaResourceScenes*& ArenaScenes() {
        static IArenaResourceScenes* scenes = nullptr;
        return scenes;
    }
    const MatchTypeDataLoaderBase& Either() const;
    const ClientMatchTypeDataLoader& Client() const;
    // The authority loader's scene lists on the dedicated server, the client loader's elsewhere.
    const std::vector<std::string>& ArenaScenesList(bool isTournament) const;

    std::string _arenaRevealTemplate;
    std::map<int, matchTypeArenaTemplate> _matchTypeArenaTemplates;
    std::map<int, matchTypeArenaTemplate> _matchTypeArenaTournamentTemplates;
    int _maxTeamSize = 1;
    int _maxTeamCount = 1;
    Engine::Handle<ClientMatchTypeDataLoader> _clientData;
    Engine::Handle<AuthorityMatchTypeDataLoader> _authorityData;
};

}  // namespace Ruvo::Data
