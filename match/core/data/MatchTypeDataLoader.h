#pragma once
// The match-type loaders placed in content: the authority loader (dedicated server's resource
// scenes) and the client loader (client match-type resource scenes, with the presentation
// fields). When started each one registers a MatchTypeData for its match type in GameData.
// Templates, scenes and sprites are content names.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "match/core/config/JsonRecord.h"
#include "match/core/data/RuvoBoxData.h"

namespace Ruvo::Data {

class MatchTypeDataLoaderBase : public Engine::Component {
public:
    std::string _id;
    std::string _processorTemplate;
    bool _arePlayersInvincibleWhenMatchStarts = false;
    float _invincibilityDuration = 0.0f;
    std::vector<int> _playerPickupDropsOnDeathByPickupsCollected;
    std::vector<std::string> _defaultArenaScenes;
    std::vector<std::string> _tournamentArenaScenes;
    float _currencyInStructureRatioToDropFromTakingDamage = 0.0f;
    bool _winnerAutoCollectAllCurrencyWhenMatchEnded = false;
    float _winnerAutoCollectionTime = 0.0f;
    bool _killerAutoCollectsKilledCurrency = false;
    bool _playersDropBackendCurrencyOnDeath = false;
    bool _playersDropCurrencyWhenTakingDamage = false;
    int _playersDamageTakenRequiredToDropCurrency = 0;
    bool _npcsDropCurrencyWhenTakingDamage = false;
    int _npcsDamageTakenRequiredToDropCurrency = 0;
    bool _teleportToNextSurfaceOnKill = false;
    float _delayBeforeTeleportingToNextSurface = 0.0f;
    bool _isRespawnEnabled = false;
    bool _isNPCsRespawnEnabled = false;
    int _minPartySize = 0;
    int _maxPartySize = 0;

    // Re-parents itself under the store and registers a new match type object.
    void Start() override;

protected:
    virtual bool IsAuthorityLoader() const = 0;
};

class AuthorityMatchTypeDataLoader : public MatchTypeDataLoaderBase {
protected:
    bool IsAuthorityLoader() const override { return true; }
};

struct SelectionColorScheme {
    // Gradients as their colour keys.
    std::vector<std::string> StrokeBase;
    std::vector<std::string> StrokeOverlay;
    std::string ContentStroke;
    std::vector<std::string> InnerLabel;
};
template <class V>
void VisitFields(SelectionColorScheme& r, V&& v) {
    v("StrokeBase", r.StrokeBase);
    v("StrokeOverlay", r.StrokeOverlay);
    v("ContentStroke", r.ContentStroke);
    v("InnerLabel", r.InnerLabel);
}

class ClientMatchTypeDataLoader : public MatchTypeDataLoaderBase {
public:
    std::string _name;
    std::string _previewImage;
    std::string _instructions;
    bool _isVisibleInMatchTypeSelection = false;
    std::string _arenaRevealScene;
    Engine::Color _arenaRevealColor = Engine::Colors::White;
    RuvoBoxSource _ruvoBoxType = RuvoBoxSource::Unknown;
    SelectionColorScheme _selectionColorSchema;

protected:
    bool IsAuthorityLoader() const override { return false; }
};

template <class V>
void VisitFields(MatchTypeDataLoaderBase& r, V&& v) {
    v("_id", r._id);
    v("_processorTemplate", r._processorTemplate);
    v("_arePlayersInvincibleWhenMatchStarts", r._arePlayersInvincibleWhenMatchStarts);
    v("_invincibilityDuration", r._invincibilityDuration);
    v("_playerPickupDropsOnDeathByPickupsCollected", r._playerPickupDropsOnDeathByPickupsCollected);
    v("_defaultArenaScenes", r._defaultArenaScenes);
    v("_tournamentArenaScenes", r._tournamentArenaScenes);
    v("_currencyInStructureRatioToDropFromTakingDamage", r._currencyInStructureRatioToDropFromTakingDamage);
    v("_winnerAutoCollectAllCurrencyWhenMatchEnded", r._winnerAutoCollectAllCurrencyWhenMatchEnded);
    v("_winnerAutoCollectionTime", r._winnerAutoCollectionTime);
    v("_killerAutoCollectsKilledCurrency", r._killerAutoCollectsKilledCurrency);
    v("_playersDropBackendCurrencyOnDeath", r._playersDropBackendCurrencyOnDeath);
    v("_playersDropCurrencyWhenTakingDamage", r._playersDropCurrencyWhenTakingDamage);
    v("_playersDamageTakenRequiredToDropCurrency", r._playersDamageTakenRequiredToDropCurrency);
    v("_npcsDropCurrencyWhenTakingDamage", r._npcsDropCurrencyWhenTakingDamage);
    v("_npcsDamageTakenRequiredToDropCurrency", r._npcsDamageTakenRequiredToDropCurrency);
    v("_teleportToNextSurfaceOnKill", r._teleportToNextSurfaceOnKill);
    v("_delayBeforeTeleportingToNextSurface", r._delayBeforeTeleportingToNextSurface);
    v("_isRespawnEnabled", r._isRespawnEnabled);
    v("_isNPCsRespawnEnabled", r._isNPCsRespawnEnabled);
    v("_minPartySize", r._minPartySize);
    v("_maxPartySize", r._maxPartySize);
}

// The client fields of a match type's content document ("client" member).
struct ClientMatchTypeFields {
    std::string _name;
    std::string _previewImage;
    std::string _instructions;
    bool _isVisibleInMatchTypeSelection = false;
    std::string _arenaRevealScene;
    std::string _arenaRevealColor = "#FFFFFF";
    RuvoBoxSource _ruvoBoxType = RuvoBoxSource::Unknown;
    SelectionColorScheme _selectionColorSchema;
};
template <class V>
void VisitFields(ClientMatchTypeFields& r, V&& v) {
    v("_name", r._name);
    v("_previewImage", r._previewImage);
    v("_instructions", r._instructions);
    v("_isVisibleInMatchTypeSelection", r._isVisibleInMatchTypeSelection);
    v("_arenaRevealScene", r._arenaRevealScene);
    v("_arenaRevealColor", r._arenaRevealColor);
    v("_ruvoBoxType", r._ruvoBoxType);
    v("_selectionColorSchema", r._selectionColorSchema);
}

}  // namespace Ruvo::Data
