#pragma once
// What the composition's adapters and hosts look up of the running match: the match manager,
// its processor and arena, the player entities as the players' and the bots' views, and the
// match's seeded draws. Every lookup answers null / empty outside a match. Main thread only.
#include <cstdint>
#include <vector>

#include "foundation/game/SeededRandom.h"

class Arena;

namespace Engine {
class Component;
}

namespace Ruvo::Match {

class BaseMatchTypeProcessor;
class IBotPlayer;
class IStorm;
class IPlayer;
class MatchManager;
class MatchTeamsManager;
class Player;

namespace Composition {

MatchManager* Manager();
BaseMatchTypeProcessor* Processor();
// The processor's arena component (null before the arena is made).
::Arena* CurrentArena();
MatchTeamsManager* Teams();
// The registry's player entities in its order, as the bots see them (entries that are not
// real player entities are skipped).
std::vector<IBotPlayer*> BotPlayers();
Player* AsPlayer(IBotPlayer* player);
Player* AsPlayer(IPlayer* player);
IBotPlayer* AsBotPlayer(IPlayer* player);
// The processor's rules as the adapters read them (0 / false outside a match or without the
// settings row).
bool AuthorityAutoCollectCurrencyActive();
int CurrencyRequiredForVictory();
int StructureHp();
// The processor's storm rules (false outside a match), as plain values: the storm's and the
// processors' records share a name and cannot meet in one source file.
struct StormValues {
    int Damage = 0;
    int InitialRadius = 0;
    float DamagePeriod = 0.0f;
    float ShrinkSpeed = 0.0f;
    float ActivationDelay = 0.0f;
};
bool ProcessorStormValues(StormValues& out);
// Installs the storm's sources: the processor's settings, the match's player entities as its
// damage receivers and the match layer's server time (its own source file).
void InstallStormSettings();
// Installs the arena's rules over the running match's players: locked doors' keys, the living
// players' surfaces and the match type's name (ArenaRulesHost.cpp).
void InstallArenaRules();
// The components behind the processor's and the match's managers (null when none), for the
// adapters that read them through another interface of theirs.
Engine::Component* ProcessorPickupsComponent();
Engine::Component* ProcessorCratesComponent();
Engine::Component* DestructiblesComponent();
Engine::Component* StormComponent();
// The running storm as the bots' IStorm (null without a storm).
const IStorm* StormView();
Engine::Component* PlayerTeleportComponent();
// The match network layer's server time (0 without a layer).
double ServerTime();
bool IsTournament();
// The configuration's seed (0 outside a match).
int32_t MatchSeed();
// A draw source seeded from the match's seed and a salt naming its user, so each host draws
// the same sequence for one configuration and seed.
SeededRandom MatchRandom(int32_t salt);

}  // namespace Composition
}  // namespace Ruvo::Match
