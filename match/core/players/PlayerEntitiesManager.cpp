/*
 * Keeps the list of a match's player entities and runs the authority's reactions to arrivals and
 * deaths. Entities come in through EntityAttached or StartListening, and both lead to
 * RegisterPlayer, which keeps the client counts and, on the authority, applies the team, raises
 * the added event and starts the spawn placement. AuthorityPlayerDied announces a death, decides
 * between respawn and removal, and raises the died event last. The list holds raw pointers, so
 * EntityDetached and PlayerDestroyed have to take a player out before its object goes.
 */
#include "match/core/players/PlayerEntitiesManager.h"

#include <algorithm>

#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/players/IPlayer.h"
#include "contracts/players/PlayerMatchHooks.h"
#include "engine/core/Log.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/PlayerFlows.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/CombatEvents.h"

namespace Ruvo::Match {

using Engine::Log;

void PlayerEntitiesManager::EntityAttached(Engine::Net::NetEntity& entity) {
    IPlayer* player = PlayerOfEntity(entity);
    if (!player) return;
    RegisterPlayer(*player);
}

void PlayerEntitiesManager::EntityDetached(Engine::Net::NetEntity& entity) {
    // The authority keeps its own bookkeeping of who left the match.
    if (!MatchService::EnvironmentIsClientOnly()) return;
    auto gone = [&entity](IPlayer* p) { return p && p->Entity() == &entity; };
    // The counts drop before the erase below, while the entries can still be asked for their NPC
    // flag.
    for (IPlayer* p : _players)
        if (gone(p) && _clientPlayersCountByType[p->IsNPC()] > 0) --_clientPlayersCountByType[p->IsNPC()];
    if (_localPlayer && gone(_localPlayer)) _localPlayer = nullptr;
    _players.erase(std::remove_if(_players.begin(), _players.end(), gone), _players.end());
}

void PlayerEntitiesManager::PlayerDestroyed(IPlayer& player) {
    const auto it = std::find(_players.begin(), _players.end(), &player);
    // A player that EntityDetached has already taken out is not found here, so its count is not
    // lowered twice.
    if (it != _players.end()) {
        if (MatchService::EnvironmentHasClient() && _clientPlayersCountByType[player.IsNPC()] > 0)
            --_clientPlayersCountByType[player.IsNPC()];
        _players.erase(it);
    }
    if (_localPlayer == &player) _localPlayer = nullptr;
    // The map is keyed by id, so the entry is searched by its pointer; afterwards
    // AuthorityGetPlayerById returns null for that id.
    std::erase_if(_authorityPlayersById, [&player](const auto& entry) { return entry.second == &player; });
}

void PlayerEntitiesManager::StartListening(Engine::Net::NetworkLayer& layer) {
    // Listening starts before the walk over the existing entities, and the search in the list
    // keeps a player that is already registered from being taken again.
    layer.AddListener(this);
    for (Engine::Net::NetEntity* entity : layer.Entities()) {
        if (!entity || !entity->IsAttached()) continue;
        IPlayer* player = PlayerOfEntity(*entity);
        if (!player || std::find(_players.begin(), _players.end(), player) != _players.end()) continue;
        // Its own attach was skipped while no match was running here: it completes it now.
        if (auto* behaviour = dynamic_cast<Engine::Net::IEntityBehaviour*>(player)) behaviour->Attached(*entity);
        RegisterPlayer(*player);
    }
}

// Only a first registration changes the list, the counts and the invincibility. The team, the
// added event and the placement further down do not depend on it.
void PlayerEntitiesManager::RegisterPlayer(IPlayer& player) {
    Log::Info("Player entity attached");
    const bool isNew = std::find(_players.begin(), _players.end(), &player) == _players.end();
    if (!isNew) {
        Log::Error("Player already exists!");
    } else {
        _players.push_back(&player);
        if (MatchService::EnvironmentHasClient()) {
            ++_clientPlayersCountByType[player.IsNPC()];
            if (!player.IsNPC()) ClientSaveParticipantsWhenAllCame();
        }
    }
    if (MatchService::EnvironmentIsClientOnly()) return;
    // Actions queued for a full match may run inside this call, before the newcomer gets its team
    // below and before the added event is raised.
    CheckAllPlayersAttached();
    if (isNew) player.DeactivateInvincibility();
    if (auto* manager = MatchManager::Current())
        if (manager->TeamsManager()) manager->TeamsManager()->AuthorityApplyTeamIdToPlayer(player);
    AuthorityOnPlayerEntityAddedToMatch.Invoke(player);
    StartRoutine(SpawnPlacement(&player));
}

// Once every participant of the match type has come, the score screen's list is saved, and
// saved again a second later while the match runs (names and skins may arrive after the entity).
void PlayerEntitiesManager::ClientSaveParticipantsWhenAllCame() {
    MatchManager* manager = MatchManager::Current();
    const auto* type = manager ? manager->MatchTypeData() : nullptr;
    // The test is for equality, so with 10 participants the list is saved when the regular count
    // arrives at 10, not at 9 or 11. NPCs have their own count and do not matter here.
    if (!type || _clientPlayersCountByType[false] != type->MaxParticipants()) return;
    MatchUtils::SaveDataOfMatchParticipantsForScoreScreenDisplay();
    StartRoutine(SaveParticipantsAgainLater());
}

Engine::Routine PlayerEntitiesManager::SaveParticipantsAgainLater() {
    co_await Engine::WaitForSeconds{1.0f};
    // The match may have ended during the second of waiting, and then nothing is saved again.
    if (MatchService::IsInMatch()) MatchUtils::SaveDataOfMatchParticipantsForScoreScreenDisplay();
}

void PlayerEntitiesManager::CheckAllPlayersAttached() {
    if (_authorityAllPlayersAttached) return;
    MatchManager* manager = MatchManager::Current();
    const auto* config = manager ? manager->GeneralMatchConfig() : nullptr;
    // The whole list is counted, NPCs included; while no configuration is available the actions
    // stay queued.
    if (!config || static_cast<int>(_players.size()) < config->max_players) return;
    // The flag is set and the queue moved away before any action runs. An action that registers
    // another one therefore has it run at once, and the vector being walked does not change.
    _authorityAllPlayersAttached = true;
    auto queued = std::move(_authorityRegistersForAllPlayersAttached);
    _authorityRegistersForAllPlayersAttached.clear();
    for (auto& action : queued) action();
}

void PlayerEntitiesManager::AuthorityRegisterForAllPlayersAttached(std::function<void()> action) {
    if (_authorityAllPlayersAttached) {
        action();
        return;
    }
    _authorityRegistersForAllPlayersAttached.push_back(std::move(action));
}

// Waits frame by frame until the processor is ready and the authority's assets are loaded, because
// the spawn point comes from the processor.
Engine::Routine PlayerEntitiesManager::SpawnPlacement(IPlayer* player) {
    while (true) {
        MatchManager* manager = MatchManager::Current();
        auto* processor = manager ? manager->Processor() : nullptr;
        if (processor && processor->IsReady() && processor->AllAuthorityAssetsLoaded()) break;
        co_await Engine::NextFrame{};
    }
    // No wait lies between the loop's check and this line, so the manager and processor found
    // there are still present.
    auto* processor = MatchManager::Current()->Processor();
    // The player may have been destroyed during the wait. The pointer is only compared with the
    // list until this check has passed, and must not be dereferenced earlier.
    if (std::find(_players.begin(), _players.end(), player) == _players.end()) co_return;
    const SpawnPointWorldData point = processor->GetPlayerSpawnPoint(*player);
    if (player->IsBot()) {
        player->DisableNavigator();
        player->PlaceAt(point.Position, point.Rotation);
        player->EnableNavigator();
    } else {
        player->PlaceAt(point.Position, point.Rotation);
    }
}

int PlayerEntitiesManager::AuthorityGetNewPlayerId(IPlayer& player) {
    // Incrementing first makes 1 the first id. PlayerDestroyed removes the map entry but leaves
    // the counter alone, so a departed player's id is not given to the next one.
    const int id = ++_authorityTotalPlayersCreated;
    _authorityPlayersById[id] = &player;
    return id;
}

IPlayer* PlayerEntitiesManager::AuthorityGetPlayerById(int playerId) const {
    auto it = _authorityPlayersById.find(playerId);
    return it == _authorityPlayersById.end() ? nullptr : it->second;
}

void PlayerEntitiesManager::AuthorityPlayerDied(IPlayer& dead, IPlayer* killer) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Error("AuthorityPlayerDied called by client, but why?");
        return;
    }
    MatchManager* manager = MatchManager::Current();
    if (!manager) return;
    const auto* type = manager->MatchTypeData();
    bool willRespawn = false;
    if (dead.IsNPC()) {
        willRespawn = type && type->IsNPCsRespawnEnabled();
        // Only a regular player is credited with an NPC kill. If the killer has no match data, the
        // exception is swallowed so that the rest of the death still runs.
        if (killer && !killer->IsNPC() && manager->AuthorityMatchPlayerManager) {
            try {
                Log::Info("NPC was killed by " + manager->AuthorityMatchPlayerManager->GetDataOfPlayer(killer).AccountId);
                manager->AuthorityMatchPlayerManager->RegisterKill(killer);
            } catch (const NoSuchPlayerException&) {
            }
        }
    } else {
        // A player is out for good when the match has no respawns or when this player may not
        // respawn; in a respawn match with CanRespawn false, the second condition alone removes
        // it.
        const bool removed = !manager->IsRespawnMatch() || !dead.CanRespawn();
        if (removed) AuthorityOnPlayerRemovedFromMatch.Invoke(dead);
        AuthorityPlayerDiedFlow(&dead, killer).Execute();
        willRespawn = !removed;
        // Local play shows the kill through a direct hook, while a running server sends the same
        // values as an event to everyone. A death without a killer carries empty strings and
        // PLAYER_ID_NOT_SET.
        if (MatchService::EnvironmentIsAuthorityAndClient()) {
            MatchClientHooks::LocalPlayKillSeen(killer ? killer->PlayerName() : std::string(), dead.PlayerName(),
                                                killer ? killer->RuvanId() : std::string(), dead.RuvanId(),
                                                killer ? killer->Id() : IPlayer::PLAYER_ID_NOT_SET, dead.Id());
        } else {
            if (auto* layer = manager->Layer(); layer && layer->IsRunning() && layer->IsServer()) {
                auto event = Net::PlayerKilledEvent::Create(*layer, Engine::Net::GlobalTarget::Everyone);
                event->SetKillerName(killer ? killer->PlayerName() : std::string());
                event->SetDeadName(dead.PlayerName());
                event->SetKillerRuvanId(killer ? killer->RuvanId() : std::string());
                event->SetDeadRuvanId(dead.RuvanId());
                event->SetKillerPlayerId(killer ? killer->Id() : IPlayer::PLAYER_ID_NOT_SET);
                event->SetDeadPlayerId(dead.Id());
                event.Send(*layer);
            }
        }
        // Once a removal leaves one player or none, the survivor is shielded so that it cannot die
        // while the win is pending; a collection time of 0 turns this off. The count comes from
        // the match player manager but the survivor from this list, so a null result is handled.
        if (removed && manager->AuthorityMatchPlayerManager &&
            manager->AuthorityMatchPlayerManager->AlivePlayerCount() <= 1 && type &&
            type->WinnerAutoCollectionTime() != 0.0f) {
            if (IPlayer* last = GetFirstAlivePlayer()) {
                PlayerMatchHooks::SetPlayerInvincibility(*last, LastSurvivorInvincibilitySeconds);
                PlayerMatchHooks::AuthorityCreateInstantBubbleShieldEvent(*last);
            } else {
                Log::Error("Last alive player is supposed to be set invulnerable but no alive players found");
            }
        }
    }
    ArenaMatchHooks::AuthorityUpdateTeleportersStatus();
    if (willRespawn) {
        const float cooldown = manager->Processor() ? manager->Processor()->RespawnCooldown() : 0.0f;
        // A faster match shortens the wait: a cooldown of 5 s at a multiplier of 2 gives 2.5 s.
        // Without a processor the cooldown is 0.
        dead.AuthoritySetFutureRespawn(cooldown / MatchUtils::MatchSpeedMultiplier());
        PlayerMatchHooks::AuthorityCreateBubbleShieldEventBeforeRespawn(dead, nullptr);
    }
    // Raised last, so listeners find a respawn already scheduled where there is one.
    AuthorityOnPlayerDied.Invoke(dead);
}

void PlayerEntitiesManager::RevokeControlFromAllPlayers() {
    for (IPlayer* player : _players) {
        if (!player) continue;
        // In local play the entities keep their control; elsewhere it is revoked only on entities
        // this process owns. Bot brains and speed are reset in both cases.
        if (!MatchService::EnvironmentIsAuthorityAndClient())
            if (auto* entity = player->Entity(); entity && entity->IsOwner()) entity->RevokeControl();
        player->SetBotBrain(false);
        player->ResetSpeed();
    }
}

// Unlike RevokeControlFromAllPlayers, this leaves control and speed alone and passes over players
// that are not attached.
void PlayerEntitiesManager::AuthorityShutDownAllBotBrains() {
    for (IPlayer* player : _players)
        if (player && player->IsAttached()) player->SetBotBrain(false);
}

void PlayerEntitiesManager::AuthoritySetPlayersSurfaceLayerMask() {
    for (IPlayer* player : _players)
        if (player) player->AuthoritySetSurfaceArea(false);
}

int PlayerEntitiesManager::GetAlivePlayersCount(PlayerType type) const {
    return static_cast<int>(std::count_if(_players.begin(), _players.end(), [type](IPlayer* p) {
        if (!p || !p->IsAlive()) return false;
        if (type == PlayerType::NPC) return p->IsNPC();
        if (type == PlayerType::Regular) return !p->IsNPC();
        return true;
    }));
}

// The walk follows the list, so among several living regular players the one registered earliest
// is returned.
IPlayer* PlayerEntitiesManager::FindFirstAlivePlayer() const {
    for (IPlayer* p : _players)
        if (p && p->IsAlive() && !p->IsNPC()) return p;
    return nullptr;
}

IPlayer* PlayerEntitiesManager::GetFirstAlivePlayer() const {
    if (IPlayer* first = FindFirstAlivePlayer()) return first;
    Log::Error("No alive players found!");
    return nullptr;
}

}  // namespace Ruvo::Match
