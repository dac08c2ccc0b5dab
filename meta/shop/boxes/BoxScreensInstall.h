#pragma once
// The box opening and arena reveal screens: their scenes, the box model and reward card
// templates, and the gain flow's displays they fill (the box screen and the arena reveal).
// Idempotent; called by the client's composition.
namespace Ruvo::OutOfMatch::Screens::Boxes {

constexpr const char* LOOT_BOX_TEMPLATE = "LootBox";
constexpr const char* GEMS_CARD_TEMPLATE = "GemsRewardCard";
constexpr const char* RUVO_COINS_CARD_TEMPLATE = "RuvoCoinsRewardCard";
constexpr const char* STARS_CARD_TEMPLATE = "StarsRewardCard";
constexpr const char* MATCH_TYPE_CARD_TEMPLATE = "MatchTypeRewardCard";
constexpr const char* SKIN_CARD_TEMPLATE = "SkinRewardCard";
constexpr const char* POWER_CARD_TEMPLATE_PREFIX = "PowerRewardCard";
constexpr const char* UNKNOWN_RUVAN_CARD_TEMPLATE_PREFIX = "UnknownRuvanRewardCard";
constexpr const char* ARENA_REVEAL_TEMPLATE_SUFFIX = "RevealArena";

void InstallBoxScreens();

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
