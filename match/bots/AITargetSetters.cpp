/*
 * Chooses what a bot should fight, open, collect, capture or hide in, and stores each choice in
 * its targets manager for other nodes to read. Most searches ask each candidate for its weight as
 * seen by this bot and keep the highest, or leave that to the manager. The base class repeats
 * SetTarget on a cooldown, and event callbacks shorten the wait when loot appears or vanishes.
 * Camping also keeps timers and draws from the bot's random stream, while the base defender is
 * recorded in the match for the whole team.
 */
#include "match/bots/AITargetSetters.h"

#include "contracts/players/PlayerSearchHooks.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotMatch.h"
#include "match/bots/BotRandom.h"
#include "match/bots/PlayerTargetsManager.h"

namespace Ruvo::Match::Bots {

namespace {
}  // namespace

// ---- best enemy

IBotPlayer* AIBestEnemyToAttackSetter::GetBestEnemy() {
    const auto* match = CurrentMatch();
    if (!match) return nullptr;
    const auto& players = match->Players();
    // Indices are stored instead of pointers, so each search reads the current player in that
    // slot. A list that has become shorter or an emptied slot is caught by the two checks in the
    // loop below.
    if (!_indicesBuilt) {
        // Built once: the players of other teams at the first search.
        for (size_t i = 0; i < players.size(); ++i)
            if (players[i] && players[i] != _agent.Player && players[i]->TeamId() != _agent.Player->TeamId())
                _cachedListOfPlayerIndices.push_back(static_cast<int>(i));
        _indicesBuilt = true;
    }
    IBotPlayer* best = nullptr;
    float bestWeight = 0.0f;
    for (const int index : _cachedListOfPlayerIndices) {
        if (index >= static_cast<int>(players.size())) continue;
        IBotPlayer* candidate = players[static_cast<size_t>(index)];
        if (!candidate) continue;
        const float w = candidate->GetAIWeight(*_agent.Player, false, true);
        // Only a weight above 0 can win, and the lower index keeps a tie.
        if (w > bestWeight) bestWeight = w, best = candidate;
    }
    return best;
}

void AIBestEnemyToAttackSetter::SetTarget() {
    // A second limit besides the search cooldown, needed because TickExtension also calls this
    // method. After a choice at 10.0, calls before 10.5 leave the target alone.
    if (Now() < _nextTargetSetMinTime) return;
    auto* targets = _agent.Targets();
    if (!targets) return;
    // The held enemy and the new best both go to the helper, so a new best does not simply replace
    // the held one.
    IBotPlayer* chosen =
        AIWeightHelper::GetFinalBestEntityByLastAndNew(*_agent.Player, targets->BestEnemyTarget(), GetBestEnemy(), true);
    targets->SetBestEnemyTarget(chosen);
    _nextTargetSetMinTime = Now() + NEXT_TARGET_SET_DELAY;
}

void AIBestEnemyToAttackSetter::TickExtension() {
    auto* targets = _agent.Targets();
    const bool has = targets && targets->BestEnemyTarget();
    // Despite its name, the flag records whether a target was held on an earlier tick. Losing the
    // target thus leads to one early attempt, not one on every tick, and holding a target arms it
    // again.
    if (!has && _lastTickPlayerIsAlive) {
        SetTarget();
        _lastTickPlayerIsAlive = false;
    } else if (has) {
        _lastTickPlayerIsAlive = true;
    }
}

// ---- grass

void AISearchEnemyGrassGroupIdSetter::SetTarget() {
    if (auto* targets = _agent.Targets()) targets->SetSearchEnemyGrassGroupId(true);
}

void AICampInGrassSetter::SetTarget() {
    auto* targets = _agent.Targets();
    if (!targets) return;
    PlayerSearchHooks::GetPlayersInSurfaceArea(*_agent.Player, _agent.Player->AuthorityCurrentSurfaceArea(), true,
                                               _players);
    // With no players found in the bot's surface area there is no reason to hide, so a running
    // camp ends too.
    if (_players.empty()) {
        targets->DeactivateCampInGrass();
        return;
    }
    if (targets->CampInGrassActive())
        HandleActiveCamping();
    else
        TryToActivateCamping();
}

void AICampInGrassSetter::TryToActivateCamping() {
    const auto& grass = _agent.Genom->Grass;
    if (Now() - _lastDesireCheckTime < grass.CamperDesireTimeToCheck) return;
    // Stored before the remaining checks, so a failed attempt also has to wait the full time.
    _lastDesireCheckTime = Now();
    const auto* match = CurrentMatch();
    if (!match || match->HasTeleportConnectionToAnotherSurface(_agent.Player->AuthorityCurrentSurfaceArea())) return;
    // With a chance of 0.1, a draw of 0.4 gives up and a draw of 0.05 goes on. Draws come from the
    // bot's own stream, so moving a check across a draw shifts all later results.
    if (BotRandom::Unit(*_agent.Random) > grass.CamperDesireChance) return;
    glm::vec3 position;
    if (!GetCampPosition(position)) return;
    if (match->Storm() && match->Storm()->IsPositionInStorm(position, 0.0f)) return;
    // With a minimum of 5 and an addon of 10, the stay is between 5 and 15. It is fixed now and
    // read by HandleActiveCamping.
    _timeToRemainInCamp = grass.CamperTimeInCampMin + BotRandom::Range(*_agent.Random, 0.0f, grass.CamperTimeInCampAddon);
    _agent.Targets()->ActivateCampInGrass(position);
}

bool AICampInGrassSetter::GetCampPosition(glm::vec3& position) {
    auto* match = CurrentMatch();
    auto* grass = match ? match->GrassManager() : nullptr;
    if (!grass) return false;
    // Scaling the position moves the search centre along the line between the bot and the world
    // origin.
    const glm::vec3 centre = _agent.Player->Position() * AIWeightHelper::CAMP_IN_GRASS_DISTANCE_FROM_MAP_CENTER_RATIO;
    // The radii are tried in their listed order, and the first one with a large enough group wins.
    // The output position is written only on success.
    for (const float radius : AIWeightHelper::CAMP_IN_GRASS_CAMP_SEARCH_RADIUS_OPTIONS) {
        const int group = grass->GetRandomGrassGroupIdInRadius(centre, radius, _agent.Player->AuthorityCurrentSurfaceArea(),
                                                               AIWeightHelper::CAMP_IN_GRASS_MIN_GROUP_SIZE);
        if (group != -1) {
            position = grass->GetRandomPositionInGrassGroup(group);
            return true;
        }
    }
    return false;
}

void AICampInGrassSetter::HandleActiveCamping() {
    auto* targets = _agent.Targets();
    const auto* match = CurrentMatch();
    // The storm ends a camp even while the bot is still on its way there.
    if (match && match->Storm() && match->Storm()->IsPositionInStorm(targets->CampInGrassPosition(), 0.0f)) {
        targets->DeactivateCampInGrass();
        return;
    }
    // The stay cannot run out before the bot has reached the camp.
    if (!targets->CampInGrassReachedCamp()) return;
    if (Now() - targets->CampInGrassStartTime() > _timeToRemainInCamp) targets->DeactivateCampInGrass();
}

void AICampInGrassSetter::TickExtension() {
    auto* targets = _agent.Targets();
    const bool active = targets && targets->CampInGrassActive();
    // Catches the end of a camp, whoever ended it, and restarts the desire timer so that the bot
    // does not camp again at once.
    if (_lastTickActive && !active) _lastDesireCheckTime = Now();
    _lastTickActive = active;
}

// ---- loot

void AIBestTeleporterSetter::SetTarget() {
    auto* targets = _agent.Targets();
    const auto* match = CurrentMatch();
    if (!targets) return;
    // Cleared first, so that without a match no earlier teleporter stays chosen.
    targets->SetBestTeleporter(nullptr);
    if (!match) return;
    const auto& pads = match->PlayerTeleporters();
    targets->SetBestTeleporter(targets->GetEntityWithHighestWeight(pads.data(), pads.size(), true));
}

void AIBestLockedDoorSetter::SetTarget() {
    if (auto* targets = _agent.Targets()) targets->SetBestLockedDoor();
}

void AINearestPickupSetter::SetTarget() {
    if (auto* targets = _agent.Targets()) targets->SetBestPickup();
}

void AINearestPickupSetter::StartedExtension() {
    _created.Set(BotEvents::PickupsCreatedAtPosition, [this](glm::vec3 position) {
        if (!IsBot(*_agent.Player)) return;
        const float range = MatchTypeValue(_agent.Genom->General.CrateAndPickupSearchRange);
        // Only makes the search due. With a range of 45, a pickup created 40 away triggers it,
        // while one 50 away waits for the normal cooldown.
        if (Distance(_agent.Player->Position(), position) <= range) _nextSearchTime = Now();
    });
    _collected.Set(BotEvents::PickupCollected, [this](IAIWeightEntity& pickup) {
        if (!IsBot(*_agent.Player)) return;
        auto* targets = _agent.Targets();
        // The search waits for the next step, when the collected pickup is gone.
        if (targets && targets->BestPickup() == &pickup) _nextSearchTime = Now();
    });
}

void AINearestCrateSetter::SetTarget() {
    auto* targets = _agent.Targets();
    if (!targets) return;
    // The old watch goes first, so at most one crate is watched, and none if the search finds
    // nothing.
    _destroyed.Reset();
    targets->SetBestArenaCrate();
    if (auto* crate = targets->BestArenaCrate()) {
        // Used only to compare addresses, never to reach the crate, which may be gone by then. The
        // base type matches that of the event's argument.
        IAIWeightEntity* watched = crate;
        _destroyed.Set(BotEvents::LootDestroyed, [this, watched](IAIWeightEntity& destroyed) {
            if (&destroyed != watched) return;
            _destroyed.Reset();
            // The replacement is searched on a later tick, not inside the event.
            ResetCooldown();
        });
    }
}

void AIBestBuffWallSetter::SetTarget() {
    auto* targets = _agent.Targets();
    if (!targets) return;
    // The same watch as for crates: one wall at a time, with a new search due once it is
    // destroyed.
    _destroyed.Reset();
    targets->SetBestBuffWall();
    if (auto* wall = targets->BestBuffWall()) {
        IAIWeightEntity* watched = wall;
        _destroyed.Set(BotEvents::LootDestroyed, [this, watched](IAIWeightEntity& destroyed) {
            if (&destroyed != watched) return;
            _destroyed.Reset();
            ResetCooldown();
        });
    }
}

// ---- team bases and territory

void AITargetCaptureBaseSetter::SetTarget() {
    auto* targets = _agent.Targets();
    const auto* match = CurrentMatch();
    if (!targets || !match) return;
    // Shared by all bots on a thread, so the buffer is reused; its contents mean nothing outside
    // this call.
    static thread_local std::vector<ITeamBaseDropArea*> areas;
    match->TeamBaseDropAreas(areas);
    ITeamBaseDropArea* best = nullptr;
    // Starts below 0, unlike the other searches here, so an area with weight 0 can still be
    // chosen.
    float bestWeight = -1.0f;
    for (auto* area : areas) {
        if (!area) continue;
        // Done for each enemy area whatever its weight, so the enemy base is recorded even when
        // the bot's own area wins.
        if (area->TeamId() != _agent.Player->TeamId()) targets->SetEnemyTeamBaseDropArea(area);
        const float w = area->GetAIWeight(*_agent.Player, area->TeamId() == _agent.Player->TeamId(), false);
        if (w > bestWeight) bestWeight = w, best = area;
    }
    targets->SetTargetTeamBaseDropArea(best);
}

void AITargetBaseStructureSetter::SetTarget() {
    if (auto* targets = _agent.Targets()) targets->SetBestEnemyBaseStructure();
}

void AIMyBaseStructureBestAttackerSetter::SetTarget() {
    auto* targets = _agent.Targets();
    const auto* match = CurrentMatch();
    if (!targets || !match) return;
    IBotPlayer* best = nullptr;
    float bestWeight = 0.0f;
    for (auto* p : match->Players()) {
        // The team test also leaves out the bot itself. Teams are read on every search here, with
        // no cached list.
        if (!p || p->TeamId() == _agent.Player->TeamId()) continue;
        const float w = p->GetAIWeight(*_agent.Player, false, true);
        if (w > bestWeight) bestWeight = w, best = p;
    }
    targets->SetMyBaseBestAttacker(best);
}

void AITeamBaseDefenderSetter::SetTarget() {
    auto* match = CurrentMatch();
    // One slot per team: the first bot to find it empty takes it, and the others leave it alone.
    // This setter never gives the slot up.
    if (match && !match->AuthorityBaseStructuresDefender(_agent.Player->TeamId()))
        match->SetAuthorityBaseStructuresDefender(_agent.Player->TeamId(), _agent.Player);
}

void AIBestTerritoryControllerSetter::SetTarget() {
    auto* targets = _agent.Targets();
    const auto* match = CurrentMatch();
    if (!targets) return;
    targets->SetBestTerritoryController(nullptr);
    if (!match) return;
    ITerritoryController* best = nullptr;
    float bestWeight = 0.0f;
    for (auto* c : match->TerritoryControllers()) {
        // Controllers already held by the bot's team are no target.
        if (!c || c->TeamId() == _agent.Player->TeamId()) continue;
        const float w = c->GetAIWeight(*_agent.Player, false, true);
        if (w > bestWeight) bestWeight = w, best = c;
    }
    targets->SetBestTerritoryController(best);
}

}  // namespace Ruvo::Match::Bots
