#pragma once
// Joins the arena world to the match: registers the manager templates the processors
// instantiate ("PickupsManager", "ArenaCratesManager", "MatchEnvironmentEventsManager",
// "NPCsManager", "TerritoryControlManager", "ArenaDoorsManager"), the arena's resource scenes,
// and installs the arena side of ArenaMatchHooks and of the arena's own hooks. Idempotent.
namespace Ruvo::Match {

class PickupsManager;

struct ArenaInstall {
    static constexpr const char* PickupsTemplate = "PickupsManager";
    static constexpr const char* CratesTemplate = "ArenaCratesManager";
    static constexpr const char* EnvironmentEventsTemplate = "MatchEnvironmentEventsManager";
    static constexpr const char* NPCsTemplate = "NPCsManager";
    static constexpr const char* TerritoryControlTemplate = "TerritoryControlManager";
    static constexpr const char* DoorsTemplate = "ArenaDoorsManager";
    // The pickups manager's behaviour assets, under the content root.
    static constexpr const char* PickupBehavioursFile = "Arenas/PickupBehaviours";

    static void Install();
    static bool Installed() { return _installed; }
    // Fills a pickups manager's scene values from the content (pickup data, the coin and diamond
    // denominations by worth, the behaviours per source).
    static void FillPickupsManager(PickupsManager& manager);

private:
    static inline bool _installed = false;
};

}  // namespace Ruvo::Match
