/*
 * Runs the pickups of a match on the authority: it places them, hands them to players who come
 * near and applies their effects. A created pickup is entered in _pickups by id, in _pickupsMap by
 * cell and in the joining players' layout, and collection removes it from all three together.
 * Collection leaves a record, and a timer turns that record into currency, health or other effects
 * 0.4 s later. Update drives the timers, door rounds and collection checks from the owner's game
 * time, after ArenaLoadedCallback has started the checks. Whether a pickup is interactible is
 * judged by the host's server time instead.
 */
#include "match/arena/pickups/PickupsManagerAuthorityLogic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Log.h"
#include "match/arena/pickups/PickupScatter.h"

namespace Ruvo::Match {

// A 5 by 5 block of cells around the player without its four corners, hence 25 - 4 = 21 entries.
// The order matters only for which cell is emptied and announced first.
const std::array<XZPosition, 21> PickupsManagerAuthorityLogic::SurroundingChecks = {{
    {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, -2}, {0, -2},
    {1, -2},  {-1, 2}, {0, 2},  {1, 2},  {-2, -1}, {-2, 0}, {-2, 1}, {2, -1}, {2, 0}, {2, 1},
}};

// The host and the link are kept as references, so both must outlive this object.
PickupsManagerAuthorityLogic::PickupsManagerAuthorityLogic(IPickupsAuthorityHost& host, IPickupsClientLink& link,
                                                           Settings settings, int32_t drawSeed)
    : _host(host), _link(link), _settings(std::move(settings)), _draws(drawSeed) {}

// Pairs with the registration in CreatePickup for pickups nobody collected. It dereferences each
// one, so their game objects must still exist at this point.
PickupsManagerAuthorityLogic::~PickupsManagerAuthorityLogic() {
    for (auto& [id, pickup] : _pickups) BotHooks::UnregisterAdjacentEntity(*pickup);
}

XZPosition PickupsManagerAuthorityLogic::GetXZPosition(const glm::vec3& position) {
    return XZPosition::FromPosition(position);
}

// The first cell with the source wins if there are duplicates. The result points into _settings,
// so it lives as long as this object. Callers must handle null: such a burst creates nothing.
const Data::PickupBehaviourData* PickupsManagerAuthorityLogic::GetPickupBehaviour(PickupSource source) const {
    for (const BehaviourCell& b : _settings.BehavioursData)
        if (b.Sorce == source) return &b.Data;
    Engine::Log::Error(std::string("No behaviour found for source ") + PickupSourceName(source));
    return nullptr;
}

// Returns null, without logging, for a type that has no data; the pointer is into _settings.
const Data::PickupData* PickupsManagerAuthorityLogic::GetPickupData(Data::PickupType type) const {
    const auto it = _settings.PickupsData.find(type);
    return it == _settings.PickupsData.end() ? nullptr : &it->second;
}

const AuthorityPickup* PickupsManagerAuthorityLogic::FindPickup(int id) const {
    const auto it = _pickups.find(id);
    return it == _pickups.end() ? nullptr : it->second;
}

// Looks up with find rather than the index operator, so asking about an unused cell does not add
// an empty entry to the map. The ids are returned as a copy.
std::vector<int> PickupsManagerAuthorityLogic::PickupIdsAt(XZPosition cell) const {
    const auto x = _pickupsMap.find(cell.X);
    if (x == _pickupsMap.end()) return {};
    const auto z = x->second.find(cell.Z);
    return z == x->second.end() ? std::vector<int>{} : z->second;
}

// Compares addresses and does not follow the given pointer, so it can be asked about a collector
// that may already be gone.
bool PickupsManagerAuthorityLogic::IsLivePlayer(const IBotPlayer* player) const {
    if (!player) return false;
    for (IBotPlayer* p : _host.Players())
        if (p == player) return true;
    return false;
}

// ---- creation

void PickupsManagerAuthorityLogic::ArenaLoadedCallback(double gameTime) {
    _now = gameTime;
    // Each spawn point names one type per mode; a point whose type is None in the current mode
    // stays empty.
    const bool tournament = _host.IsTournament();
    for (const PickupSpawnPointInfo& point : _host.PickupSpawnPoints()) {
        const Data::PickupType type = tournament ? point.TypeInTournament : point.Type;
        if (type == Data::PickupType::None) continue;
        CreatePickup({type, PickupSource::Static, 1, point.Position, -1, nullptr}, false);
    }
    // Set only after the static pickups exist. AddPickupToInitialLayout ignores ids until then,
    // and the next line enters every pickup so far in one pass. Setting it earlier would list the
    // static ones twice.
    _initialLayoutInitialized = true;
    for (const auto& [id, pickup] : _pickups) _initialLayout[pickup->PickupType()].push_back(id);
    _collectionRunning = true;
    // Makes the first check collect nothing. Loaded at 10.0 and stepped at 10.02, that step only
    // clears the flag, and the first real check comes at 10.27 or later.
    _collectionFirstStep = true;
    _nextCollectionCheck = gameTime;
}

// Makes one pickup whatever data.Amount says; bursts call it in a loop. A static pickup has no
// behaviour, so it gets no delay and stays exactly at its spawn position. Any other source needs
// _seededRandom to be set by CreateMultiplePickups beforehand.
void PickupsManagerAuthorityLogic::CreatePickup(const PickupBurstRequest& data, bool invokeCreated) {
    const Data::PickupBehaviourData* behaviour = nullptr;
    if (data.Source != PickupSource::Static) {
        behaviour = GetPickupBehaviour(data.Source);
        if (!behaviour) return;
    }
    const float delay = behaviour ? behaviour->InteractableDelayTime : 0.0f;
    // With a collector given, no object is made and nothing is scattered: the pickup goes straight
    // to a collection record. Its effect waits for the interactable delay plus the collection
    // time, so a delay of 0.5 gives 0.9 s.
    if (data.CollectingPlayer) {
        const int collectionId = AddPickupCollectedData(*data.CollectingPlayer, data.Type);
        _timers.Schedule(_now, delay + COLLECTION_DURATION, [this, collectionId] { ApplyPickupToCollectorById(collectionId); });
        return;
    }
    glm::vec3 position = data.SpawnPosition;
    // Draws from the burst's shared generator, so each landing point depends on the draws before
    // it. The clients replay the same sequence from the seed; an extra draw or another order here
    // would put their pickups elsewhere.
    if (behaviour) {
        position = PickupScatter::Destination(*_seededRandom, behaviour->DeviationMin, behaviour->DeviationAddon,
                                              data.SpawnPosition,
                                              [this](const glm::vec3& p) { return _host.IsPositionFreeForPickup(p); });
    }
    // Measured from the world origin with the height included. It only grows: collecting the
    // farthest pickup does not lower it.
    _pickupsGreatestDistanceFromCenter = std::max(_pickupsGreatestDistanceFromCenter, std::sqrt(glm::dot(position, position)));

    Engine::GameObject* object = Engine::GameObject::Create("AuthorityPickup");
    object->GetTransform().SetPosition(position);
    auto* pickup = object->AddComponent<AuthorityPickup>();
    const XZPosition cell = GetXZPosition(position);
    pickup->Initialize(data.Type, data.Source, data.TeamId, cell, GetPickupData(data.Type),
                       static_cast<float>(_host.ServerTime()) + delay, _host.SurfaceAreaAt(position));

    _pickups[pickup->Id()] = pickup;
    _pickupsMap[cell.X][cell.Z].push_back(pickup->Id());
    // The bounds only widen and serve to clip the range query. Before the first pickup they are
    // inverted (9999 to -9999), which makes that query's loops empty.
    _pickupMinXPos = std::min(_pickupMinXPos, cell.X);
    _pickupMaxXPos = std::max(_pickupMaxXPos, cell.X);
    _pickupMinZPos = std::min(_pickupMinZPos, cell.Z);
    _pickupMaxZPos = std::max(_pickupMaxZPos, cell.Z);
    BotHooks::RegisterAdjacentEntity(*pickup, AdjacentEntityKind::Pickup, static_cast<int>(data.Type));
    AddPickupToInitialLayout(data.Type, pickup->Id());
    // Listeners get the burst's spawn position, not the scattered one, and only for the first
    // pickup of a burst. Static and auto-collected pickups do not reach this call.
    if (invokeCreated && AuthorityPickupsCreatedAtPosition) AuthorityPickupsCreatedAtPosition(data.SpawnPosition);
}

// Turns the shared record's collector into the arena's player type. If the host yields null for
// it, the pickups are scattered on the ground like those of a burst without a collector.
void PickupsManagerAuthorityLogic::CreateMultiplePickups(const CreateMultiplePickupsData& data) {
    CreateMultiplePickups({data.Type, data.Source, data.Amount, data.SpawnPosition, data.TeamId,
                           _host.AsArenaPlayer(data.CollectingPlayer)});
}

// Creates a burst and announces it as one message holding the seed instead of each landing point.
// An amount of 0 creates nothing but is still announced if the source has a behaviour.
void PickupsManagerAuthorityLogic::CreateMultiplePickups(const PickupBurstRequest& data) {
    const int seed = _draws.Range(100);
    // Rounded before scattering because this same point is sent to the clients; scattering from
    // the exact position would make the two sides differ.
    const glm::vec3 spawn = PickupScatter::RoundedXZPosition(data.SpawnPosition);
    _seededRandom = std::make_unique<SeededRandom>(seed);
    for (int i = 0; i < data.Amount; ++i)
        CreatePickup({data.Type, data.Source, 1, spawn, data.TeamId, data.CollectingPlayer}, i == 0);
    const Data::PickupBehaviourData* behaviour =
        data.Source == PickupSource::Static ? nullptr : GetPickupBehaviour(data.Source);
    if (data.Source != PickupSource::Static && !behaviour) return;  // dropped above, nothing to announce
    CreatePickupsData sent;
    sent.Position = spawn;
    sent.RandomSeed = seed;
    sent.TypeId = data.Type;
    sent.SourceId = data.Source;
    sent.Amount = data.Amount;
    // The same sum as in CreatePickup, server time plus the source's delay, so the clients show
    // the pickups as ready when the authority lets them be taken.
    sent.InteractibleTime = static_cast<float>(_host.ServerTime()) + (behaviour ? behaviour->InteractableDelayTime : 0.0f);
    sent.AreAutoCollected = data.CollectingPlayer != nullptr;
    sent.AutoCollector = _host.EntityIdOf(data.CollectingPlayer);
    _link.PickupsCreated(sent);
}

// Splits are remembered per total, with one cache per mode because the same total splits
// differently over other denominations. The cached results stay valid since _settings does not
// change after construction.
CurrencySplit PickupsManagerAuthorityLogic::GetCurrencyTypeDistribution(int totalCoins) {
    const bool tournament = _host.IsTournament();
    auto& cache = tournament ? _tournamentSplits : _regularSplits;
    if (const auto it = cache.find(totalCoins); it != cache.end()) return it->second;
    const auto& denominations = tournament ? _settings.DropDiamondsPickupsData : _settings.DropRuvoCoinsPickupsData;
    CurrencySplit split = SplitCurrencyTotal(totalCoins, denominations, Data::PickupTypes::GetCurrencyPickupTypeByValue(1, tournament));
    cache.emplace(totalCoins, split);
    return split;
}

void PickupsManagerAuthorityLogic::AddPickupToInitialLayout(Data::PickupType type, int id) {
    if (_initialLayoutInitialized) _initialLayout[type].push_back(id);
}

// Leaves the type's entry in place even when its list becomes empty, so a later snapshot still
// sends that type, with empty lists.
void PickupsManagerAuthorityLogic::RemovePickupFromLayout(int id, Data::PickupType type) {
    const auto it = _initialLayout.find(type);
    if (it == _initialLayout.end()) return;
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// ---- snapshot

void PickupsManagerAuthorityLogic::SendLayoutToPlayer(const Engine::Net::Connection* connection) {
    // Even with nothing to show, one empty message goes out, so the receiver gets a layout in
    // every case. This also ends the duplicate check below.
    if (_initialLayout.empty()) {
        _link.PickupLayoutCreated(connection, {}, {}, static_cast<Data::PickupType>(0));
        _layoutPositionsVerified = true;
        return;
    }
    for (const auto& [type, ids] : _initialLayout) {
        std::vector<int16_t> xs, zs;
        xs.reserve(ids.size());
        zs.reserve(ids.size());
        for (int id : ids) {
            const AuthorityPickup* pickup = FindPickup(id);
            if (!pickup) continue;
            int16_t x2, z2;
            // Coordinates travel doubled so that half units survive as whole numbers: a static
            // pickup at x = 3.5 is sent as 7. Halves after doubling round to even, so 3.25 gives
            // 6.5 and is sent as 6. Other pickups send their cell, so cell 3 becomes 6.
            if (pickup->Source() == PickupSource::Static) {
                const glm::vec3 p = pickup->GetGameObject().GetTransform().Position();
                x2 = PickupScatter::RoundHalfEven16(2.0f * p.x);
                z2 = PickupScatter::RoundHalfEven16(2.0f * p.z);
            } else {
                x2 = static_cast<int16_t>(2 * pickup->Cell().X);
                z2 = static_cast<int16_t>(2 * pickup->Cell().Z);
            }
            // Done during the first snapshot only, across all types together, so two different
            // types on one spot are reported too. A duplicate is logged but still sent.
            if (!_layoutPositionsVerified) {
                bool& seen = _layoutPositionsVerification[x2][z2];
                if (seen)
                    Engine::Log::Info("Duplicate position for " + std::to_string(static_cast<int>(type)) +
                                      " pickup in x:" + std::to_string(x2) + ", z:" + std::to_string(z2) + ".");
                seen = true;
            }
            xs.push_back(x2);
            zs.push_back(z2);
        }
        _link.PickupLayoutCreated(connection, xs, zs, type);
    }
    _layoutPositionsVerified = true;
}

// ---- range query

int PickupsManagerAuthorityLogic::GetPickupsInRange(std::span<IAuthorityPickup*> results, glm::vec3 searchPosition,
                                                    int maxDistance, uint32_t surfaceArea) const {
    // Also keeps results.size() - 1 below from wrapping around on an empty span.
    if (results.empty()) return 0;
    const int cx = PickupScatter::RoundHalfEven16(searchPosition.x);
    const int cz = PickupScatter::RoundHalfEven16(searchPosition.z);
    int count = 0;
    // Clipping to the occupied bounds keeps a large search distance cheap. Around cell 10 with a
    // distance of 3, the columns 7 to 12 are visited.
    for (int x = std::max<int>(cx - maxDistance, _pickupMinXPos); x <= std::min<int>(cx + maxDistance - 1, _pickupMaxXPos); ++x) {
        const auto column = _pickupsMap.find(static_cast<int16_t>(x));
        if (column == _pickupsMap.end()) continue;
        for (int z = std::max<int>(cz - maxDistance, _pickupMinZPos); z <= std::min<int>(cz + maxDistance - 1, _pickupMaxZPos);
             ++z) {
            const auto cell = column->second.find(static_cast<int16_t>(z));
            // Collecting leaves emptied cell lists in the map, so an empty list must be skipped
            // before front() is read.
            if (cell == column->second.end() || cell->second.empty()) continue;
            // The oldest pickup of the cell decides for all of them. The surface must be equal,
            // not merely overlap.
            const AuthorityPickup* first = FindPickup(cell->second.front());
            if (!first || first->AuthoritySurfaceLayerMask() != surfaceArea) continue;
            for (int id : cell->second) {
                // at() throws for an unknown id, so an id must leave the cell list whenever it
                // leaves _pickups.
                results[static_cast<size_t>(count)] = _pickups.at(id);
                // The last slot is filled but not counted. With a span of 3, the third match is
                // written, the warning is logged and 2 is returned.
                if (static_cast<size_t>(count) == results.size() - 1) {
                    Engine::Log::Warning("Warning: amount of pickups in range is larger than nonAllocResultsArray size");
                    return count;
                }
                ++count;
            }
        }
    }
    return count;
}

// ---- doors

void PickupsManagerAuthorityLogic::GeneratePickups(double gameTime) {
    _now = gameTime;
    if (_host.CurrencySpawnDoors().empty()) return;
    const CurrencySettings& settings = _host.GetCurrencySettings();
    if (_maxCoinsSpawned >= settings.MaxToSpawn || _host.MatchEnded()) return;
    _doorsRunning = true;
    // The first round comes one cooldown after this call, not at once; calling again while the
    // doors run starts that wait anew.
    _nextDoorRound = gameTime + settings.SpawnCooldown;
}

void PickupsManagerAuthorityLogic::DoorRound() {
    const CurrencySettings& settings = _host.GetCurrencySettings();
    const Data::PickupType type = Data::PickupTypes::GetCurrencyPickupTypeByValue(settings.SpawnedValue, _host.IsTournament());
    for (const glm::vec3& door : _host.CurrencySpawnDoors()) {
        CreateMultiplePickups(PickupBurstRequest{type, PickupSource::Underground, 1, door, -1, nullptr});
        // The total counts worth, not pickups, and is compared after adding, so it may end above
        // the limit. With a value of 3 and a limit of 10 it goes 3, 6, 9, 12, and the remaining
        // doors are skipped.
        _maxCoinsSpawned += settings.SpawnedValue;
        if (_maxCoinsSpawned >= settings.MaxToSpawn) break;
    }
    // A spawned value of 0 or less would never reach the total: the doors stop after a round.
    if (settings.SpawnedValue <= 0 || _maxCoinsSpawned >= settings.MaxToSpawn || _host.MatchEnded()) _doorsRunning = false;
}

// ---- stepping

void PickupsManagerAuthorityLogic::Update(double gameTime) {
    _now = gameTime;
    // Runs before the collection check, so currency whose collector has died is queued here and
    // can be put back on the ground within the same step.
    _timers.Advance(gameTime);
    if (_doorsRunning && gameTime >= _nextDoorRound) {
        DoorRound();
        // Counts from the planned time, not the actual one, to keep the rhythm: due at 10 with a
        // cooldown of 5 and stepped at 10.02, the next round is at 15. The max keeps a negative
        // cooldown from moving the time backwards.
        _nextDoorRound += std::max(0.0f, _host.GetCurrencySettings().SpawnCooldown);
        if (_nextDoorRound <= gameTime) _nextDoorRound = gameTime;  // one round per step at most
    }
    if (_collectionRunning && gameTime >= _nextCollectionCheck) {
        // The end test also comes first on resuming: nothing is collected after the
        // end-of-match collection or the end of the match.
        if (!_collectionFirstStep && !_collectAllPickupsTriggered && !_host.MatchEnded()) CheckForPickupCollections();
        _collectionFirstStep = false;
        if (_collectAllPickupsTriggered || _host.MatchEnded()) {
            _collectionRunning = false;
        } else {
            // Unlike the door rounds this counts from the current step, so a long frame leads to
            // one check and no catching up.
            _nextCollectionCheck = gameTime + PLAYER_PICKUP_CHECK_COOLDOWN;
        }
    }
}

// ---- collection

void PickupsManagerAuthorityLogic::CheckForPickupCollections() {
    // Players are served in the host's order, so the earlier one gets a pickup that two can reach.
    for (IBotPlayer* player : _host.Players()) {
        if (!player || !player->CanCollectPickups()) continue;
        const XZPosition cell = GetXZPosition(player->Position());
        for (const XZPosition& offset : SurroundingChecks)
            CollectAllPickupsInXZPosition({static_cast<int16_t>(cell.X + offset.X), static_cast<int16_t>(cell.Z + offset.Z)},
                                          *player);
    }
    // Done after all players have been checked, so that currency put back here cannot be taken in
    // the same pass.
    RecreatePickups();
}

void PickupsManagerAuthorityLogic::CollectAllPickupsInXZPosition(XZPosition cell, IBotPlayer& player) {
    const auto column = _pickupsMap.find(cell.X);
    if (column == _pickupsMap.end()) return;
    const auto it = column->second.find(cell.Z);
    if (it == column->second.end() || it->second.empty()) return;
    std::vector<int>& list = it->second;
    int count = 0;
    // Goes backwards because CollectSinglePickup erases from this very list: removing index 2
    // leaves indices 1 and 0 valid. Afterwards one message reports the count for the whole cell.
    for (size_t i = list.size(); i-- > 0;) count += CollectSinglePickup(player, list, i, list[i]);
    if (count == 0) return;
    _link.PickupsCollected(cell.X, cell.Z, count, _host.EntityIdOf(&player), static_cast<float>(_host.ServerTime()));
}

// Returns 1 if the pickup was taken and 0 if it stays, for instance because its delay has not
// passed; a later check then tries again. The index must be the id's place in cellList.
int PickupsManagerAuthorityLogic::CollectSinglePickup(IBotPlayer& player, std::vector<int>& cellList, size_t index,
                                                      int pickupId) {
    const auto found = _pickups.find(pickupId);
    if (found == _pickups.end()) return 0;
    AuthorityPickup* pickup = found->second;
    if (!pickup->IsInteractible(_host.ServerTime())) return 0;
    // The pickup and the listeners are told while the object is still registered and listed. The
    // type is then copied, because it is needed after the object is destroyed.
    pickup->CollectedByPlayer(player);
    if (AuthorityPickupCollected) AuthorityPickupCollected(*pickup);
    BotHooks::UnregisterAdjacentEntity(*pickup);
    const Data::PickupType type = pickup->PickupType();
    Engine::Destroy(&pickup->GetGameObject());
    _pickups.erase(found);
    RemovePickupFromLayout(pickupId, type);
    cellList.erase(cellList.begin() + static_cast<std::ptrdiff_t>(index));
    const int collectionId = AddPickupCollectedData(player, type);
    _timers.Schedule(_now, COLLECTION_DURATION, [this, collectionId] { ApplyPickupToCollectorById(collectionId); });
    return 1;
}

// Stores the collector as a plain pointer that must pass IsLivePlayer before use. The position is
// taken now because it decides where currency reappears if the collector dies before the effect.
int PickupsManagerAuthorityLogic::AddPickupCollectedData(IBotPlayer& collector, Data::PickupType type) {
    const int id = _nextPickupCollectionDataId++;
    _pickupCollectionsData[id] = {id, &collector, type, _host.LastPositionInArena(collector)};
    return id;
}

void PickupsManagerAuthorityLogic::ApplyPickupToCollectorById(int collectionId) {
    // Timers scheduled before the end-of-match collection still fire afterwards, and their
    // currency has already been paid out there.
    if (_collectAllPickupsTriggered) return;
    const auto it = _pickupCollectionsData.find(collectionId);
    if (it == _pickupCollectionsData.end()) return;
    // Copied because erasing the entry ends the life of what the iterator points to.
    const PickupCollectedData record = it->second;
    _pickupCollectionsData.erase(it);
    ApplyPickupToCollector(record);
}

void PickupsManagerAuthorityLogic::ApplyPickupToCollector(const PickupCollectedData& record) {
    // A collector no longer among the match's players is gone (its pointer is not followed).
    if (!_host.IsInMatch() || !IsLivePlayer(record.Collecter) || !record.Collecter->IsAttached()) return;
    IBotPlayer& player = *record.Collecter;
    const Data::PickupData* data = GetPickupData(record.Type);
    if (!data) return;
    // Currency takes one of three ways: to the team in a team currency match, even if the
    // collector is dead; to a living collector; or back to the ground. Other effects are simply
    // lost when the collector is dead.
    if (Data::PickupTypes::IsCurrencyPickup(record.Type)) {
        if (_host.IsTeamCurrencyMatch()) {
            _host.AddTeamCurrency(player, data->CurrencyValue);
        } else if (player.IsAlive()) {
            _host.AddCurrency(player, data->CurrencyValue);
        } else {
            // Equal types from the same cell are merged, so two such pickups become one entry with
            // amount 2 and later one burst instead of two.
            const XZPosition cell = GetXZPosition(record.PositionOnCollect);
            auto same = std::find_if(_pickupRecreationData.begin(), _pickupRecreationData.end(), [&](const auto& e) {
                return e.Position == cell && e.Type == record.Type;
            });
            if (same != _pickupRecreationData.end()) {
                ++same->Amount;
            } else {
                _pickupRecreationData.push_back({record.Type, cell, 1});
            }
        }
        return;
    }
    if (!player.IsAlive()) return;
    // The effects are independent, so one pickup can give several. A value of 0 or less means no
    // effect, and speed needs both an increase and a duration.
    if (data->CountsAsPlayerBuff) _host.AddToBuffPickupsCount(player, 1);
    if (data->HPBonus > 0) _host.Heal(player, data->HPBonus);
    if (data->HPMaxBonus > 0) _host.IncreaseHPMax(player, data->HPMaxBonus);
    if (data->DamageIncrease > 0) _host.ChangeDamageIncreaseRatio(player, data->DamageIncrease);
    if (data->SpeedIncrease > 0.0f && data->SpeedIncreaseDuration > 0.0f)
        _host.ModifySpeed(player, data->SpeedIncrease, data->SpeedIncreaseDuration);
    if (data->SupershotChargeIncrease > 0) _host.FillSuperShotChargeBar(player, data->SupershotChargeIncrease);
    if (record.Type == Data::PickupType::Key1) _host.AddKeys(player, 1);
}

void PickupsManagerAuthorityLogic::RecreatePickups() {
    if (_pickupRecreationData.empty()) return;
    // Takes the queue over before creating anything, so entries added meanwhile would wait for the
    // next pass; clear() then gives the moved-from vector a known state.
    const auto entries = std::move(_pickupRecreationData);
    _pickupRecreationData.clear();
    for (const auto& e : entries)
        CreateMultiplePickups(PickupBurstRequest{e.Type, PickupSource::Player, e.Amount,
                               glm::vec3(static_cast<float>(e.Position.X), 0.0f, static_cast<float>(e.Position.Z)), -1,
                               nullptr});
}

// Pays one player the currency lying on that player's surface, that player's pending currency and
// the winner bonus. The pickups stay in _pickups, so this is meant to be called once per match.
void PickupsManagerAuthorityLogic::CollectAllCurrencyPickupsByPlayer(IBotPlayer* player) {
    if (!player) {
        Engine::Log::Error("Player to collect all pickups is null");
        return;
    }
    // Read before any payment, since the message below reports the amounts before and after.
    const int before = player->Currency(true);
    for (const auto& [id, pickup] : _pickups) {
        if (!Data::PickupTypes::IsCurrencyPickup(pickup->PickupType())) continue;
        if (pickup->AuthoritySurfaceLayerMask() != player->AuthorityCurrentSurfaceArea()) continue;
        ApplyPickupToCollector({-1, player, pickup->PickupType(), glm::vec3(0.0f)});
    }
    int pending = 0;
    // Pending records are summed here because their timers will no longer pay them. Records of
    // other players and of other pickup kinds are dropped by the clear below.
    for (const auto& [id, record] : _pickupCollectionsData) {
        if (record.Collecter != player || !Data::PickupTypes::IsCurrencyPickup(record.Type)) continue;
        if (const Data::PickupData* data = GetPickupData(record.Type)) pending += data->CurrencyValue;
    }
    _host.AddCurrency(*player, pending);
    const int bonus = _host.GetCurrencySettings().WinnerCurrencyBonus;
    _host.AddCurrency(*player, bonus);
    _pickupCollectionsData.clear();
    _link.AutoCollectAllCurrency({_host.EntityIdOf(player), before, player->Currency(true), bonus});
    // From here on pending timers do nothing, and the collection check stops at its next turn.
    _collectAllPickupsTriggered = true;
}

}  // namespace Ruvo::Match
