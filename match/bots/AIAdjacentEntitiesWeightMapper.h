#pragma once
// Which pickups, crates and buff walls lie near each whole-metre ground cell of the arena, so a
// loot object surrounded by other loot weighs more without a neighbourhood search per weighing.
// The arena registers loot at creation and unregisters it once at its end; ResetMapper empties
// the map when the authority initialises a match. Ordered maps only: the bonus sums in a fixed
// order. Authority only, main thread.
#include <array>
#include <map>

#include "contracts/bots/BotContracts.h"

namespace Ruvo::Match::Bots {

class AIAdjacentEntitiesWeightMapper {
public:
    static constexpr int ADJACENT_RANGE_MAX = 5;
    using Counts = std::array<int, ADJACENT_RANGE_MAX + 1>;

    struct SlotData {
        std::map<int, Counts> PickupsByDistance;  // by PickupType
        Counts CratesByDistance{};
        Counts BuffWallsByDistance{};
        int EntitiesTotal = 0;
    };

    static void ResetMapper();
    static void Register(IAIWeightEntity& entity, AdjacentEntityKind kind, int pickupType);
    // Removes an entity's counts once; an entity that is not registered is ignored.
    static void Unregister(IAIWeightEntity& entity);

    // The bonus around a centre entity (registered or not: an unregistered centre is not
    // subtracted from its own cell). ignoredPickupType -1 ignores none.
    static float GetWeightBonusFromAdjacentEntities(IAIWeightEntity& center, float maxWeightBonusPerPickup,
                                                    float maxWeightBonusPerCrate, int ignoredPickupType);

    // PickupsManager.GetXZPosition: x and z rounded to the nearest whole number.
    static std::pair<int, int> CellOf(glm::vec3 position);
    static const SlotData* Slot(int x, int z);
    static size_t CellCount();

private:
    struct Registration {
        std::pair<int, int> Cell;
        AdjacentEntityKind Kind;
        int PickupType;
    };
    static void Apply(const Registration& r, int delta);

    static inline std::map<int, std::map<int, SlotData>> _map;
    static inline std::map<const IAIWeightEntity*, Registration> _registered;
};

}  // namespace Ruvo::Match::Bots
