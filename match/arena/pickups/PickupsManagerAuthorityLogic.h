#pragma once
// The authority half of the pickups manager: static pickups of the arena's spawn points,
// bursts scattered from a seed that the clients replay, the currency split into
// denominations, the layout snapshot for a joining client, the bots' range query, the
// currency spawn doors, and collection by cell four times a second with its effects 0.4 s
// later. Stepped by its owner with the game time (Update); main thread only.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "contracts/arena/ArenaForBots.h"
#include "foundation/game/SeededRandom.h"
#include "match/arena/ArenaTimers.h"
#include "match/arena/pickups/AuthorityPickup.h"
#include "match/arena/pickups/CurrencyDistribution.h"
#include "match/arena/pickups/PickupsPorts.h"

namespace Ruvo::Match {

class PickupsManagerAuthorityLogic {
public:
    static constexpr float COLLECTION_DURATION = 0.4f;
    static constexpr float PLAYER_PICKUP_CHECK_COOLDOWN = 0.25f;
    static const std::array<XZPosition, 21> SurroundingChecks;

    struct Settings {
        std::vector<Data::PickupData> DropRuvoCoinsPickupsData;  // increasing worth
        std::vector<Data::PickupData> DropDiamondsPickupsData;
        std::vector<BehaviourCell> BehavioursData;
        std::map<Data::PickupType, Data::PickupData> PickupsData;
    };

    // `drawSource` gives the bursts' seeds (0..99); seeded from the match so the authority's
    // simulation repeats for one configuration.
    PickupsManagerAuthorityLogic(IPickupsAuthorityHost& host, IPickupsClientLink& link, Settings settings,
                                 int32_t drawSeed);
    ~PickupsManagerAuthorityLogic();

    // ---- the manager's operations
    void ArenaLoadedCallback(double gameTime);
    void CreateMultiplePickups(const PickupBurstRequest& data);
    // PickupsManager.AuthorityCreateMultiplePickups with the shared record.
    void CreateMultiplePickups(const CreateMultiplePickupsData& data);
    void SendLayoutToPlayer(const Engine::Net::Connection* connection);
    void GeneratePickups(double gameTime);
    void CollectAllCurrencyPickupsByPlayer(IBotPlayer* player);
    CurrencySplit GetCurrencyTypeDistribution(int totalCoins);
    const Data::PickupBehaviourData* GetPickupBehaviour(PickupSource source) const;
    const Data::PickupData* GetPickupData(Data::PickupType type) const;
    // The bots' loot search: the cells X in [cx - d, cx + d - 1], Z likewise; at most
    // results.size() - 1 counted.
    int GetPickupsInRange(std::span<IAuthorityPickup*> results, glm::vec3 searchPosition, int maxDistance,
                          uint32_t surfaceArea) const;

    // The routines and timers: the door spawning, the collection checks and the pending
    // applications.
    void Update(double gameTime);

    // ---- read by others
    float PickupsGreatestDistanceFromCenter() const { return _pickupsGreatestDistanceFromCenter; }
    size_t LivePickups() const { return _pickups.size(); }
    const AuthorityPickup* FindPickup(int id) const;
    // Ids of a cell in creation order (empty when none).
    std::vector<int> PickupIdsAt(XZPosition cell) const;
    int MaxCoinsSpawned() const { return _maxCoinsSpawned; }
    bool CollectAllTriggered() const { return _collectAllPickupsTriggered; }

    std::function<void(glm::vec3)> AuthorityPickupsCreatedAtPosition;
    std::function<void(AuthorityPickup&)> AuthorityPickupCollected;

    static XZPosition GetXZPosition(const glm::vec3& position);

private:
    struct PickupCollectedData {
        int CollectionId = -1;
        IBotPlayer* Collecter = nullptr;
        Data::PickupType Type = Data::PickupType::None;
        glm::vec3 PositionOnCollect{0.0f};
    };
    struct PendingPickupRecreationData {
        Data::PickupType Type;
        XZPosition Position;
        int Amount;
    };

    void CreatePickup(const PickupBurstRequest& data, bool invokeCreated);
    void AddPickupToInitialLayout(Data::PickupType type, int id);
    void RemovePickupFromLayout(int id, Data::PickupType type);
    void CheckForPickupCollections();
    void CollectAllPickupsInXZPosition(XZPosition cell, IBotPlayer& player);
    int CollectSinglePickup(IBotPlayer& player, std::vector<int>& cellList, size_t index, int pickupId);
    int AddPickupCollectedData(IBotPlayer& collector, Data::PickupType type);
    void ApplyPickupToCollectorById(int collectionId);
    void ApplyPickupToCollector(const PickupCollectedData& record);
    void RecreatePickups();
    void DoorRound();
    bool IsLivePlayer(const IBotPlayer* player) const;

    IPickupsAuthorityHost& _host;
    IPickupsClientLink& _link;
    Settings _settings;
    SeededRandom _draws;
    std::unique_ptr<SeededRandom> _seededRandom;
    std::map<int, CurrencySplit> _regularSplits, _tournamentSplits;
    std::map<int, AuthorityPickup*> _pickups;
    std::map<int16_t, std::map<int16_t, std::vector<int>>> _pickupsMap;
    bool _initialLayoutInitialized = false;
    int _maxCoinsSpawned = 0;
    float _pickupsGreatestDistanceFromCenter = 0.0f;
    std::map<Data::PickupType, std::vector<int>> _initialLayout;
    std::vector<PendingPickupRecreationData> _pickupRecreationData;
    bool _collectAllPickupsTriggered = false;
    std::map<int, PickupCollectedData> _pickupCollectionsData;
    int _nextPickupCollectionDataId = 0;
    bool _layoutPositionsVerified = false;
    std::map<int, std::map<int, bool>> _layoutPositionsVerification;
    int16_t _pickupMinXPos = 9999, _pickupMaxXPos = -9999, _pickupMinZPos = 9999, _pickupMaxZPos = -9999;

    ArenaTimers _timers;
    double _now = 0.0;
    bool _collectionRunning = false;
    bool _collectionFirstStep = true;
    double _nextCollectionCheck = 0.0;
    bool _doorsRunning = false;
    double _nextDoorRound = 0.0;
};

}  // namespace Ruvo::Match
