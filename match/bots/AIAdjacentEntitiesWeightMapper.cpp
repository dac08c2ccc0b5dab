/*
 * Spreads the presence of each registered entity over the cells around it, so that a bonus query
 * reads a single cell instead of searching for neighbours. Register and Unregister both go through
 * Apply, once with +1 and once with -1, and the stored Registration makes the two passes mirror
 * each other. All state is static: the cell map and the registrations describe the same entities
 * and must change together. GetWeightBonusFromAdjacentEntities only reads them.
 */
#include "match/bots/AIAdjacentEntitiesWeightMapper.h"

#include <cmath>
#include <vector>

namespace Ruvo::Match::Bots {

namespace {
// Rounds down, so the covered area is a disc slightly wider than its nominal range: offset (5, 3)
// is about 5.83 long and counts as 5, while (5, 4) is about 6.40 and counts as 6.
int CellDistance(int x0, int z0, int x1, int z1) {
    const float dx = static_cast<float>(x1 - x0), dz = static_cast<float>(z1 - z0);
    return static_cast<int>(std::floor(std::sqrt(dx * dx + dz * dz)));
}
}  // namespace

std::pair<int, int> AIAdjacentEntitiesWeightMapper::CellOf(glm::vec3 position) {
    // lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return {static_cast<int>(std::lround(position.x)), static_cast<int>(std::lround(position.z))};
}

// Both maps go together. A registration left behind would let a later Unregister subtract counts
// that are no longer in the cells.
void AIAdjacentEntitiesWeightMapper::ResetMapper() {
    _map.clear();
    _registered.clear();
}

// Adds delta to every cell within range of the registered cell, under the distance from that cell.
// Distance is symmetric, so a cell's array tells how far away the entities around it are.
void AIAdjacentEntitiesWeightMapper::Apply(const Registration& r, int delta) {
    const auto [cx, cz] = r.Cell;
    std::vector<std::pair<int, int>> emptied;
    for (int x = cx - ADJACENT_RANGE_MAX; x <= cx + ADJACENT_RANGE_MAX; ++x) {
        for (int z = cz - ADJACENT_RANGE_MAX; z <= cz + ADJACENT_RANGE_MAX; ++z) {
            const int d = CellDistance(cx, cz, x, z);
            if (d > ADJACENT_RANGE_MAX) continue;
            // Creates the cell on first use. When subtracting, the cell already exists, because
            // the same registration added to it earlier.
            SlotData& slot = _map[x][z];
            Counts* counts = nullptr;
            switch (r.Kind) {
                case AdjacentEntityKind::Pickup: counts = &slot.PickupsByDistance[r.PickupType]; break;
                case AdjacentEntityKind::Crate: counts = &slot.CratesByDistance; break;
                case AdjacentEntityKind::BuffWall: counts = &slot.BuffWallsByDistance; break;
            }
            (*counts)[static_cast<size_t>(d)] += delta;
            slot.EntitiesTotal += delta;
            // The total covers all kinds and distances, so a cell is dropped only when no
            // registration reaches it any more. Erasing waits until the loop is over, because slot
            // and its column are still in use here.
            if (slot.EntitiesTotal <= 0) emptied.emplace_back(x, z);
        }
    }
    for (const auto& [x, z] : emptied) {
        auto column = _map.find(x);
        if (column == _map.end()) continue;
        column->second.erase(z);
        if (column->second.empty()) _map.erase(column);
    }
}

void AIAdjacentEntitiesWeightMapper::Register(IAIWeightEntity& entity, AdjacentEntityKind kind, int pickupType) {
    // A second registration of the same live entity would count it twice.
    if (_registered.count(&entity)) Unregister(entity);
    // The cell is fixed at registration. An entity that moves afterwards still counts at its old
    // cell until it is registered again.
    Registration r{CellOf(entity.WeightPosition()), kind, kind == AdjacentEntityKind::Pickup ? pickupType : -1};
    Apply(r, +1);
    _registered.emplace(&entity, r);
}

void AIAdjacentEntitiesWeightMapper::Unregister(IAIWeightEntity& entity) {
    const auto it = _registered.find(&entity);
    if (it == _registered.end()) return;
    // Copied before the erase, which invalidates the iterator; Apply still needs the cell, kind
    // and type.
    const Registration r = it->second;
    _registered.erase(it);
    Apply(r, -1);
}

// Looks up with find, because operator[] would create empty cells on a mere read. The pointer
// holds until the cell is emptied or the mapper is reset.
const AIAdjacentEntitiesWeightMapper::SlotData* AIAdjacentEntitiesWeightMapper::Slot(int x, int z) {
    const auto column = _map.find(x);
    if (column == _map.end()) return nullptr;
    const auto slot = column->second.find(z);
    return slot == column->second.end() ? nullptr : &slot->second;
}

size_t AIAdjacentEntitiesWeightMapper::CellCount() {
    size_t n = 0;
    for (const auto& [x, column] : _map) n += column.size();
    return n;
}

float AIAdjacentEntitiesWeightMapper::GetWeightBonusFromAdjacentEntities(IAIWeightEntity& center,
                                                                         float maxWeightBonusPerPickup,
                                                                         float maxWeightBonusPerCrate,
                                                                         int ignoredPickupType) {
    const auto registration = _registered.find(&center);
    // A registered centre is looked up at its stored cell, where its own counts were placed, and
    // not at its present position.
    const auto cell = registration != _registered.end() ? registration->second.Cell : CellOf(center.WeightPosition());
    const SlotData* slot = Slot(cell.first, cell.second);
    if (!slot) return 0.0f;
    const bool known = registration != _registered.end();
    const AdjacentEntityKind kind = known ? registration->second.Kind : AdjacentEntityKind::Pickup;
    const int ownType = known ? registration->second.PickupType : -1;
    auto own = [&](int n, bool isSelf) { return isSelf && n > 1 ? n - 1 : n; };
    float bonus = 0.0f;
    for (int d = 0; d <= ADJACENT_RANGE_MAX; ++d) {
        // Falls linearly from 1 at distance 0 to 0 at distance 5. With a crate bonus of 10, one
        // crate at distance 2 adds 0.6 x 10 = 6, and one at distance 5 adds nothing.
        const float falloff = 1.0f - static_cast<float>(d) / static_cast<float>(ADJACENT_RANGE_MAX);
        const size_t i = static_cast<size_t>(d);
        for (const auto& [type, counts] : slot->PickupsByDistance) {
            if (type == ignoredPickupType) continue;
            const int n = own(counts[i], d == 0 && known && kind == AdjacentEntityKind::Pickup && type == ownType);
            bonus += falloff * maxWeightBonusPerPickup * static_cast<float>(n);
        }
        const int crates = own(slot->CratesByDistance[i], d == 0 && known && kind == AdjacentEntityKind::Crate);
        bonus += falloff * maxWeightBonusPerCrate * static_cast<float>(crates);
        const int walls = own(slot->BuffWallsByDistance[i], d == 0 && known && kind == AdjacentEntityKind::BuffWall);
        // Buff walls have no maximum of their own and use the crate one.
        bonus += falloff * maxWeightBonusPerCrate * static_cast<float>(walls);
    }
    return bonus;
}

}  // namespace Ruvo::Match::Bots
