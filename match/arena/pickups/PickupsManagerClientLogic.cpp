/*
 * Turns layouts, bursts and collection reports into a map of pickup records, keyed by cell X, then
 * Z. Layouts and bursts both end in CreatePickup, which settles the destination, rounds it to a
 * cell and stores the record there; PickupsCollected later looks up that cell and removes what was
 * collectable. Layouts queue until the basic assets are loaded, and the first one built sets
 * _layoutCreated, which OnPickupsCreated and PickupsCollected test. Bursts share _seededRandom,
 * which is reseeded before the first pickup of each.
 */
#include "match/arena/pickups/PickupsManagerClientLogic.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "match/arena/pickups/PickupScatter.h"

namespace Ruvo::Match {

const Data::PickupBehaviourData* PickupsManagerClientLogic::Behaviour(PickupSource source) const {
    for (const BehaviourCell& b : _behaviours)
        if (b.Sorce == source) return &b.Data;
    Engine::Log::Error(std::string("No behaviour found for source ") + PickupSourceName(source));
    return nullptr;
}

void PickupsManagerClientLogic::MatchBasicAssetsLoaded() {
    // The queue moves to a local first because CreatePickupLayout pushes onto _pendingLayoutsData
    // again if the host still reports assets missing, which would upset a loop over the member
    // itself.
    const auto pending = std::move(_pendingLayoutsData);
    _pendingLayoutsData.clear();
    for (const auto& p : pending) CreatePickupLayout(p.XPositions, p.ZPositions, p.TypeId);
}

void PickupsManagerClientLogic::CreatePickupLayout(const std::vector<int16_t>& xPositions,
                                                   const std::vector<int16_t>& zPositions, Data::PickupType typeId) {
    if (!_host.AllClientBasicAssetsLoaded()) {
        _pendingLayoutsData.push_back({xPositions, zPositions, typeId});
        return;
    }
    // The lists are read in pairs, so surplus entries in the longer one are dropped. Stored values
    // count half units: 7 becomes 3.5.
    const size_t n = std::min(xPositions.size(), zPositions.size());
    for (size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(xPositions[i]) * 0.5f;
        const float z = static_cast<float>(zPositions[i]) * 0.5f;
        const bool ignored = std::any_of(_pickupsToIgnoreOnLayoutCreation.begin(), _pickupsToIgnoreOnLayoutCreation.end(),
                                         [&](const XZPosition& c) { return c.X == x && c.Z == z; });
        if (ignored) {
            Engine::Log::Info("Ignoring layout creation of X:" + std::to_string(x) + " Z:" + std::to_string(z) +
                              " since it was already collected.");
            continue;
        }
        CreatePickup({x, 0.0f, z}, typeId, PickupSource::Static, 0.0f, 0);
    }
    // Set even when the lists were empty, so a layout without pickups still lets later bursts and
    // collections through.
    _layoutCreated = true;
}

void PickupsManagerClientLogic::OnPickupsCreated(const CreatePickupsData& data) {
    if (!_layoutCreated) {
        Engine::Log::Info("Pickups layout was not yet creation. Ignoring specific pickups creation.");
        return;
    }
    CreatePickupsNow(data);
}

void PickupsManagerClientLogic::CreatePickupsNow(const CreatePickupsData& data) {
    PlayerEntityRef collector = 0;
    if (data.AreAutoCollected) {
        if (!_host.HasPlayerEntity(data.AutoCollector)) {
            Engine::Log::Info("Collector not yet attached");
            return;
        }
        collector = data.AutoCollector;
    }
    if (_host.IsClientOnly() && (!data.AreAutoCollected || _host.IsPositionInScreenView(data.Position)))
        _host.ActivateCollidersInArea(data.Position);
    // A new generator for each burst makes its draws start from its own seed, however many draws
    // earlier bursts used. The pickups then draw from it in turn.
    _seededRandom = std::make_unique<SeededRandom>(data.RandomSeed);
    for (int i = 0; i < data.Amount; ++i) CreatePickup(data.Position, data.TypeId, data.SourceId, data.InteractibleTime, collector);
}

void PickupsManagerClientLogic::CreatePickup(const glm::vec3& spawnPosition, Data::PickupType type, PickupSource source,
                                             float interactibleTime, PlayerEntityRef collector) {
    glm::vec3 destination = spawnPosition;
    if (source != PickupSource::Static) {
        const Data::PickupBehaviourData* behaviour = Behaviour(source);
        if (!behaviour) return;
        // Always drawn, so the draws stay in step with the authority's.
        destination = PickupScatter::Destination(*_seededRandom, behaviour->DeviationMin, behaviour->DeviationAddon,
                                                 spawnPosition,
                                                 [this](const glm::vec3& p) { return _host.IsPositionFreeForPickup(p); });
    }
    // A pickup bound for a collector gets no record when neither its start nor its end is in view.
    // Testing after the draw keeps the draws of the burst's next pickups unchanged.
    if (collector && !_host.IsPositionInScreenView(spawnPosition) && !_host.IsPositionInScreenView(destination)) return;
    const XZPosition cell = XZPosition::FromPosition(destination);
    _pickups[cell.X][cell.Z].push_back({cell, destination, spawnPosition, type, source, interactibleTime, collector});
}

int PickupsManagerClientLogic::PickupsCollected(int16_t xPos, int16_t zPos, int amount, PlayerEntityRef collector,
                                                float pickupTime) {
    if (!_layoutCreated) {
        _pickupsToIgnoreOnLayoutCreation.push_back({xPos, zPos});
        Engine::Log::Info("Pickups layout was not yet creation. Posponing pickups collection for layout creation.");
        return 0;
    }
    const auto column = _pickups.find(xPos);
    // An end iterator has no element to look into, so a missing column yields a default iterator.
    // The next test checks the column first and so never compares that placeholder.
    const auto cell = column == _pickups.end() ? decltype(column->second.end()){} : column->second.find(zPos);
    if (column == _pickups.end() || cell == column->second.end()) {
        Engine::Log::Warning("no pickups in position x" + std::to_string(xPos) + " z" + std::to_string(zPos) + ".");
        return 0;
    }
    auto& list = cell->second;
    if (list.empty()) {
        Engine::Log::Warning("No pickups left in X:" + std::to_string(xPos) + " Z:" + std::to_string(zPos));
        return 0;
    }
    const bool hasCollector = collector != 0 && _host.HasPlayerEntity(collector);
    int count = 0;
    // Walks from the back so that an erase shifts only entries already visited. With
    // InteractibleTime values 1, 5 and 2 and a pickupTime of 3, indexes 2 and 0 are taken and the
    // 5 stays.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].InteractibleTime > pickupTime) continue;
        ClientPickup taken = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        ++count;
        const bool fly = hasCollector && _host.IsPositionInScreenView(taken.Destination);
        if (fly) taken.Collector = collector;
        if (OnPickupRemoved) OnPickupRemoved(taken, fly);
    }
    // The reported amount does not limit the removal; a difference is logged and the client's own
    // count is returned.
    if (count != amount)
        Engine::Log::Info("Authority reported " + std::to_string(amount) + " pickups collected while client collected " +
                          std::to_string(count) + " at position x:" + std::to_string(xPos) + ", z:" + std::to_string(zPos) + ".");
    return count;
}

// The pointers lead into the cell lists, so a later creation or collection can invalidate them;
// use them at once and do not store them.
std::vector<const ClientPickup*> PickupsManagerClientLogic::Pickups() const {
    std::vector<const ClientPickup*> out;
    for (const auto& [x, column] : _pickups)
        for (const auto& [z, list] : column)
            for (const ClientPickup& p : list) out.push_back(&p);
    return out;
}

size_t PickupsManagerClientLogic::Count() const { return Pickups().size(); }

}  // namespace Ruvo::Match
