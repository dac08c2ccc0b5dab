/*
 * Gives the id strings symbolic names, which MatchTypeData inherits so that they can be reached
 * through it as well.
 */
#pragma once
// The match type ids: the key of a match type everywhere (backend, configuration, preferences,
// network).
namespace Ruvo::Data {

struct MatchTypeIds {
    static constexpr const char* BATTLE_ROYALE = "battle_royale";
    // The string is the key, not the constant's name, and the two differ here and in the next
    // line. Changing the string would break the match with ids held elsewhere.
    static constexpr const char* TEAM_ROYALE = "grab_time";
    static constexpr const char* COIN_CAPTURE = "practice";
    static constexpr const char* ROOFTOP_MADNESS = "rooftop_madness";
    static constexpr const char* BASE_BUSTERS = "base_busters";
    static constexpr const char* TELEPORT_ROYALE = "teleport_royale";
    static constexpr const char* COIN_RUSH = "coin_rush";
    static constexpr const char* TERRITORY_CONTROL = "territory_control";
    static constexpr const char* GENERATED_ROYALE = "generated_royale";
    static constexpr const char* QUICK_AND_DIRTY = "quick_and_dirty";
    static constexpr const char* TRAINING = "training";
    static constexpr const char* DUNGEON_ROYALE = "dungeon_royale";
};

}  // namespace Ruvo::Data
