/*
 * Looks up the running match's objects and rules by starting at the current match manager and
 * stepping down to its processor, arena, teams and player entities, with each pointer tested
 * before it is followed. The rule getters build on the same steps and copy single values out of
 * the processor's settings. Nothing is cached here, so an answer holds for the moment of the call
 * and has to be asked for again once the match changes. Seeded draws start from the
 * configuration's seed, mixed with a salt per user.
 */
#include "match/composition/CompositionAccess.h"

#include "contracts/players/IBotPlayer.h"
#include "engine/core/World.h"
#include "match/arena/Arena.h"
#include "match/arena/DestructiblesManager.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/players/Player.h"

namespace Ruvo::Match::Composition {

MatchManager* Manager() { return MatchManager::Current(); }

BaseMatchTypeProcessor* Processor() {
    MatchManager* manager = Manager();
    return manager ? manager->Processor() : nullptr;
}

::Arena* CurrentArena() {
    BaseMatchTypeProcessor* processor = Processor();
    Engine::GameObject* object = processor ? processor->ArenaObject() : nullptr;
    return object ? object->GetComponent<::Arena>() : nullptr;
}

MatchTeamsManager* Teams() {
    MatchManager* manager = Manager();
    return manager ? manager->TeamsManager() : nullptr;
}

std::vector<IBotPlayer*> BotPlayers() {
    std::vector<IBotPlayer*> out;
    MatchManager* manager = Manager();
    PlayerEntitiesManager* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
    if (!entities) return out;
    out.reserve(entities->Players().size());
    // AsBotPlayer turns a null entry into null, so null and foreign entries are dropped by the
    // same test. An index into the result therefore need not match the registry's index.
    for (IPlayer* player : entities->Players())
        if (IBotPlayer* bot = AsBotPlayer(player)) out.push_back(bot);
    return out;
}

Player* AsPlayer(IBotPlayer* player) { return player ? dynamic_cast<Player*>(player) : nullptr; }
Player* AsPlayer(IPlayer* player) { return player ? dynamic_cast<Player*>(player) : nullptr; }
IBotPlayer* AsBotPlayer(IPlayer* player) { return player ? dynamic_cast<IBotPlayer*>(player) : nullptr; }

bool AuthorityAutoCollectCurrencyActive() {
    BaseMatchTypeProcessor* processor = Processor();
    return processor && processor->AuthorityAutoCollectCurrencyActive();
}

int CurrencyRequiredForVictory() {
    BaseMatchTypeProcessor* processor = Processor();
    // Access is asked for before the settings are fetched. A 0 can mean no match, no access, no
    // settings row or a configured 0, and the caller cannot tell which.
    if (!processor || !processor->IsSettingsAccessAllowed()) return 0;
    auto settings = processor->GetCurrencySettings();
    return settings ? settings->RequiredForVictory : 0;
}

int StructureHp() {
    BaseMatchTypeProcessor* processor = Processor();
    if (!processor || !processor->IsSettingsAccessAllowed()) return 0;
    auto settings = processor->GetStructureSettings();
    return settings ? settings->Hp : 0;
}

bool ProcessorStormValues(StormValues& out) {
    BaseMatchTypeProcessor* processor = Processor();
    // On false, out is left untouched, so the caller keeps whatever values it held before.
    if (!processor || !processor->MatchConfig()) return false;
    const auto storm = processor->StormSettings();
    out.Damage = storm.Damage;
    out.InitialRadius = storm.InitialRadius;
    out.DamagePeriod = storm.DamagePeriod;
    out.ShrinkSpeed = storm.ShrinkSpeed;
    out.ActivationDelay = storm.ActivationDelay;
    return true;
}

Engine::Component* ProcessorPickupsComponent() {
    BaseMatchTypeProcessor* processor = Processor();
    // A checked cast across from the manager's interface to the component; it gives null both for
    // a missing manager and for one that is not a component.
    return processor ? dynamic_cast<Engine::Component*>(processor->PickupsManager()) : nullptr;
}

Engine::Component* ProcessorCratesComponent() {
    BaseMatchTypeProcessor* processor = Processor();
    return processor ? dynamic_cast<Engine::Component*>(processor->ArenaCratesManager()) : nullptr;
}

Engine::Component* DestructiblesComponent() {
    MatchManager* manager = Manager();
    if (!manager) return nullptr;
    // The component wired into the manager wins; the search through the world is only the
    // fallback, and it is not reached without a match manager.
    if (Engine::Component* wired = manager->DestructiblesManager()) return wired;
    return Engine::World::FindObjectOfType<DestructiblesManager>();
}

Engine::Component* PlayerTeleportComponent() {
    MatchManager* manager = Manager();
    return manager ? manager->PlayerTeleportManager() : nullptr;
}

double ServerTime() {
    MatchManager* manager = Manager();
    return manager ? manager->ClientServerTime() : 0.0;
}

bool IsTournament() {
    MatchManager* manager = Manager();
    return manager && manager->IsTournament();
}

int32_t MatchSeed() {
    MatchManager* manager = Manager();
    const AbstractMatchConfig* config = manager ? manager->GeneralMatchConfig() : nullptr;
    return config ? config->seed : 0;
}

SeededRandom MatchRandom(int32_t salt) {
    // Wrapping arithmetic on unsigned values: any seed and salt give a defined seed.
    const uint32_t mixed = static_cast<uint32_t>(MatchSeed()) * 2654435761u + static_cast<uint32_t>(salt);
    // The mask clears the top bit, so the signed seed is never negative. For seed 1 and salt 5 the
    // sum is 2654435766, which the mask turns into 506952118; for seed 0 only the salt's low 31
    // bits remain.
    return SeededRandom(static_cast<int32_t>(mixed & 0x7fffffffu));
}

}  // namespace Ruvo::Match::Composition
