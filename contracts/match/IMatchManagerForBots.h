#pragma once
// What the bots read of the current match on the authority: the match manager's flags and
// difficulties, its players, its processor's settings and the arena's parts. The match
// manager implements it; MatchForBotsHooks::Current gives the running one (none outside a
// match).
#include <functional>
#include <string>
#include <vector>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/players/IBotPlayer.h"

namespace Ruvo::Match {

class IMatchManagerForBots {
public:
    virtual ~IMatchManagerForBots() = default;
    virtual bool MatchFightingEnabled() const = 0;
    virtual bool MatchEnded() const = 0;
    virtual bool IsTournament() const = 0;
    virtual const std::string& MatchTypeId() const = 0;
    virtual float BotDifficulty01() const = 0;
    virtual float HumanRepalcementBotDifficulty01() const = 0;
    virtual bool MatchHasPickups() const = 0;
    virtual bool MatchHasCrates() const = 0;
    virtual bool IsCaptureCoinMatch() const = 0;
    virtual bool IsBaseBustersMatch() const = 0;
    virtual bool IsTerritoryControlMatch() const = 0;
    virtual bool IsTeamsMatch() const = 0;
    // Every player entity of the match in a fixed order.
    virtual const std::vector<IBotPlayer*>& Players() const = 0;
    // AuthorityMatchPlayerManager.GetDataOfPlayer(player).IsHumanPlayer.
    virtual bool IsHumanPlayerSlot(const IBotPlayer& player) const = 0;
    // BaseMatchTypeProcessor: authorityAutoCollectCurrencyActive, GetCurrencySettings().RequiredForVictory.
    virtual bool AuthorityAutoCollectCurrencyActive() const = 0;
    virtual int CurrencyRequiredForVictory() const = 0;
    // MatchTeamsManager.AuthorityGetPlayerIdsByTeamId and AuthorityGetPlayerById.
    virtual void AuthorityGetPlayerIdsByTeamId(int teamId, std::vector<int>& out) const = 0;
    virtual IBotPlayer* AuthorityGetPlayerById(int id) const = 0;
    // The arena's parts; null where the match has none.
    virtual const IStorm* Storm() const = 0;
    virtual const IArenaNavigation* ArenaNavigation() const = 0;
    virtual const IPickupsManager* PickupsManager() const = 0;
    virtual const IArenaCratesManagerAuthorityLogic* CratesManager() const = 0;
    virtual const IDestructiblesManager* DestructiblesManager() const = 0;
    virtual IArenaGrassManager* GrassManager() const = 0;
    // NonePlayerArenaEntitiesManager.GetClosestEntity: the nearest of the arena's robots (a damage
    // receiver's component) within `distance` of the search position, in sight when `forceLOS`;
    // null when there is none or the arena has no robots.
    virtual Engine::Component* GetClosestNonePlayerEntity(glm::vec3 searchPosition, float distance,
                                                          bool forceLOS) const = 0;
    // Arena.PlayerTeleporters and Arena.TerritoryControllers, in arena order.
    virtual const std::vector<IPlayerTeleporter*>& PlayerTeleporters() const = 0;
    virtual const std::vector<ITerritoryController*>& TerritoryControllers() const = 0;
    // PlayerTeleportManager.HasTeleportConnectionToAnotherSurface.
    virtual bool HasTeleportConnectionToAnotherSurface(uint32_t surfaceArea) const = 0;
    // Every team's BaseDropArea (capture-coin matches) in the authority's team order.
    virtual void TeamBaseDropAreas(std::vector<ITeamBaseDropArea*>& out) const = 0;
    // The base structures of every team but `teamId` (base busters), in team order.
    virtual void EnemyBaseStructures(int teamId, std::vector<ITeamBaseStructure*>& out) const = 0;
    // MatchTeamData.AuthorityBaseStructuresDefender of a team (null: none) and its setter.
    virtual IBotPlayer* AuthorityBaseStructuresDefender(int teamId) const = 0;
    virtual void SetAuthorityBaseStructuresDefender(int teamId, IBotPlayer* player) = 0;
    // Base busters, per team (MatchTeamData): BaseStructuresHp(), the structure settings' Hp
    // times the team's structure count, where its structures stand (their mean position),
    // HumanPlayersCount().
    virtual int TeamBaseStructuresHp(int teamId) const = 0;
    virtual int TeamBaseStructuresHpMax(int teamId) const = 0;
    virtual glm::vec3 AuthorityBaseStructuresPosition(int teamId) const = 0;
    virtual int HumanPlayersCount(int teamId) const = 0;
    // MatchTeamsManager.AuthorityGetTeamBaseCurrency: the currency held by a team's base.
    virtual int AuthorityGetTeamBaseCurrency(int teamId) const = 0;
};

class MatchForBotsHooks {
public:
    static inline std::function<IMatchManagerForBots*()> Current = []() -> IMatchManagerForBots* { return nullptr; };
    // LocalPlayManager.TutorialMatchesCompleted; RuvanLevelEconomyStore.MaxRuvanLevel.
    static inline std::function<int()> TutorialMatchesCompleted = [] { return 0; };
    static inline std::function<int()> MaxRuvanLevel = [] { return 0; };
};

}  // namespace Ruvo::Match
