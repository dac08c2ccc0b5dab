/*
 * Holds a match type's settings as plain fields, which must be filled before the component starts
 * and registers itself under its id. The base class carries the shared settings and the
 * registration; the subclasses say which side they serve, and the client one adds presentation
 * values. The match type data keeps reading these fields through a handle, so a loader has to stay
 * alive as long as its match type is used.
 */
#pragma once
// The match-type loaders placed in content: the authority loader (dedicated server's resource
// scenes) and the client loader (client match-type resource scenes, with the presentation
// fields). When started each one registers a MatchTypeData for its match type in GameData.
// Templates, scenes and sprites are content names.
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "match/core/data/RuvoBoxData.h"

namespace Ruvo::Data {

class MatchTypeDataLoaderBase : public Engine::Component {
public:
    std::string _id;
    std::string _processorTemplate;
    bool _arePlayersInvincibleWhenMatchStarts = false;
    float _invincibilityDuration = 0.0f;
    // Indexed by the number of pickups collected; the last entry also serves larger counts.
    std::vector<int> _playerPickupDropsOnDeathByPickupsCollected;
    // A scene's position here is its layout id. Server and clients must have the same order and
    // length, or one seed would lead them to different arenas.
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
    // A value above 1 makes the match team based; exactly 1 makes the party check report a solo
    // match.
    int _maxPartySize = 0;

    // Re-parents itself under the store and registers a new match type object.
    void Start() override;

protected:
    // Start uses this answer to choose a static_cast, so true may come only from an
    // AuthorityMatchTypeDataLoader and false only from a ClientMatchTypeDataLoader.
    virtual bool IsAuthorityLoader() const = 0;

public:
    // A setting missing from this list keeps its default, whatever the document holds.
    QUINDLE_FIELDS(MatchTypeDataLoaderBase, _id, _processorTemplate, _arePlayersInvincibleWhenMatchStarts,
                   _invincibilityDuration, _playerPickupDropsOnDeathByPickupsCollected, _defaultArenaScenes,
                   _tournamentArenaScenes, _currencyInStructureRatioToDropFromTakingDamage,
                   _winnerAutoCollectAllCurrencyWhenMatchEnded, _winnerAutoCollectionTime,
                   _killerAutoCollectsKilledCurrency, _playersDropBackendCurrencyOnDeath,
                   _playersDropCurrencyWhenTakingDamage, _playersDamageTakenRequiredToDropCurrency,
                   _npcsDropCurrencyWhenTakingDamage, _npcsDamageTakenRequiredToDropCurrency,
                   _teleportToNextSurfaceOnKill, _delayBeforeTeleportingToNextSurface, _isRespawnEnabled,
                   _isNPCsRespawnEnabled, _minPartySize, _maxPartySize)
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
    QUINDLE_FIELDS(SelectionColorScheme, StrokeBase, StrokeOverlay, ContentStroke, InnerLabel)
};

// These members are not in a field list of their own. They are copied one by one from
// ClientMatchTypeFields, so a new one has to be added to that record, to its field list and to the
// copy in ApplyClientFields.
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

// The client fields of a match type's content document ("client" member).
struct ClientMatchTypeFields {
    std::string _name;
    std::string _previewImage;
    std::string _instructions;
    bool _isVisibleInMatchTypeSelection = false;
    std::string _arenaRevealScene;
    // Still text at this stage; it becomes an Engine::Color when it is copied to the loader, and
    // the default gives the same white as the loader's own.
    std::string _arenaRevealColor = "#FFFFFF";
    RuvoBoxSource _ruvoBoxType = RuvoBoxSource::Unknown;
    SelectionColorScheme _selectionColorSchema;
    QUINDLE_FIELDS(ClientMatchTypeFields, _name, _previewImage, _instructions, _isVisibleInMatchTypeSelection,
                   _arenaRevealScene, _arenaRevealColor, _ruvoBoxType, _selectionColorSchema)
};

}  // namespace Ruvo::Data
