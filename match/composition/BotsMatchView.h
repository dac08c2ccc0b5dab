#pragma once
// The bots' view of the running match on the authority (IMatchManagerForBots) over
// MatchManager::Current(): its flags and difficulties, its processor's rules, its teams, its
// player entities and the arena's parts. One view serves every match of the process; what it
// caches (the player list, the arena's object lists, the processor's rules) it keys on the
// match manager, processor and arena it read them from. Main thread only.
#include <vector>

#include "contracts/match/IMatchManagerForBots.h"

namespace Ruvo::Match {

class BotsMatchView final : public IMatchManagerForBots {
public:
    // The view while a match manager runs, else null (MatchForBotsHooks::Current).
    static IMatchManagerForBots* Current();

    bool MatchFightingEnabled() const override;
    bool MatchEnded() const override;
    bool IsTournament() const override;
    const std::string& MatchTypeId() const override;
    float BotDifficulty01() const override;
    float HumanRepalcementBotDifficulty01() const override;
    bool MatchHasPickups() const override;
    bool MatchHasCrates() const override;
    bool IsCaptureCoinMatch() const override;
    bool IsBaseBustersMatch() const override;
    bool IsTerritoryControlMatch() const override;
    bool IsTeamsMatch() const override;
    const std::vector<IBotPlayer*>& Players() const override;
    bool IsHumanPlayerSlot(const IBotPlayer& player) const override;
    bool AuthorityAutoCollectCurrencyActive() const override;
    int CurrencyRequiredForVictory() const override;
    void AuthorityGetPlayerIdsByTeamId(int teamId, std::vector<int>& out) const override;
    IBotPlayer* AuthorityGetPlayerById(int id) const override;
    const IStorm* Storm() const override;
    const IArenaNavigation* ArenaNavigation() const override;
    const IPickupsManager* PickupsManager() const override;
    const IArenaCratesManagerAuthorityLogic* CratesManager() const override;
    const IDestructiblesManager* DestructiblesManager() const override;
    IArenaGrassManager* GrassManager() const override;
    Engine::Component* GetClosestNonePlayerEntity(glm::vec3 searchPosition, float distance, bool forceLOS) const override;
    const std::vector<IPlayerTeleporter*>& PlayerTeleporters() const override;
    const std::vector<ITerritoryController*>& TerritoryControllers() const override;
    bool HasTeleportConnectionToAnotherSurface(uint32_t surfaceArea) const override;
    void TeamBaseDropAreas(std::vector<ITeamBaseDropArea*>& out) const override;
    void EnemyBaseStructures(int teamId, std::vector<ITeamBaseStructure*>& out) const override;
    IBotPlayer* AuthorityBaseStructuresDefender(int teamId) const override;
    void SetAuthorityBaseStructuresDefender(int teamId, IBotPlayer* player) override;
    int TeamBaseStructuresHp(int teamId) const override;
    int TeamBaseStructuresHpMax(int teamId) const override;
    glm::vec3 AuthorityBaseStructuresPosition(int teamId) const override;
    int HumanPlayersCount(int teamId) const override;
    int AuthorityGetTeamBaseCurrency(int teamId) const override;

private:
    // Re-reads the arena's lists and the processor's rules when the arena or processor changed.
    void Refresh() const;

    mutable std::vector<IBotPlayer*> _players;
    mutable const void* _arenaKey = nullptr;
    mutable const void* _processorKey = nullptr;
    mutable std::vector<IPlayerTeleporter*> _teleporters;
    mutable std::vector<ITerritoryController*> _territoryControllers;
    mutable int _currencyRequiredForVictory = 0;
    mutable int _structureHp = 0;
};

}  // namespace Ruvo::Match
