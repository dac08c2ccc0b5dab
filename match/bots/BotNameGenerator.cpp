/*
 * Draws bot names from one fixed list, singly or as a whole shuffled copy. Both ways use the
 * shared match stream, so a name depends on the bot seed and on the draws made before it.
 */
#include <algorithm>

#include "match/bots/BotBrain.h"
#include "match/bots/BotRandom.h"

namespace Ruvo::Match::Bots {

const std::vector<std::string>& BotNameGenerator::Names() {
    // Handle-like display names for the bots that fill a match: 71, all different, 2 to 10
    // characters; none is a person's name.
    static const std::vector<std::string> names = {
        "Zapdash",    "Kr4kken",   "NoobSlay3r", "Qwerty",    "Blitzor",   "xXFangXx",  "Moss_Bog",  "Turbo7",
        "GlitchyG",   "Pwnzilla",  "Frostbyte",  "Yolo99",    "Snipez",    "Gr1mReap",  "Fizzbang",  "Wombo",
        "Sk8rBoi",    "Dr.Bonk",   "NachoLord",  "Pixel8",    "Zorbix",    "Kablooey",  "Hexx",      "MrWiggles",
        "Tofu_Ninja", "Sprocket",  "Boop",       "Vortexx",   "Lootgob",   "CrunchyK",  "Zx",        "Rekt4U",
        "Wobbler",    "TacoCat",   "Ghostie",    "B4conator", "Quasar",    "Pogo!",     "Nimbus9",   "Squidkid",
        "Glorp",      "FuzzyDie",  "Thundr",     "Oof",       "Mcspicy",   "Zoink",     "Krunk",     "Ace_42",
        "BeanBag",    "Jinx0r",    "Wazzup",     "RoboChum",  "Sp00ky",    "Meep",      "Grumble",   "Dingo",
        "Voxel",      "Hamsta",    "ZigZag",     "Bruhmoment","Kiwi_3",    "Nibbler",   "Yeet",      "Spudz",
        "Cosmoid",      "Pew Pew",   "Rumbl3",     "Tater",     "Fluxx",     "Jolt",      "Gizmo5"};
    return names;
}

std::string BotNameGenerator::GenerateBotName() {
    const auto& names = Names();
    // Range leaves out its upper bound, so 71 names give indices 0 to 70. Nothing marks a name as
    // used, and two calls may return the same one.
    return names[static_cast<size_t>(BotRandom::MatchStream().Range(0, static_cast<int32_t>(names.size())))];
}

std::vector<std::string> BotNameGenerator::GetRandomBotNames() {
    // A copy, because Shuffle reorders in place and Names() hands out the shared constant list.
    std::vector<std::string> names = Names();
    BotRandom::MatchStream().Shuffle(names);
    return names;
}

}  // namespace Ruvo::Match::Bots
