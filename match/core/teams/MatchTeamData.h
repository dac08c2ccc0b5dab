#pragma once
// One team of a team match: the behaviour of one team network entity over the replicated
// IMatchTeamData state (id, name, currency, score). Its attach token names it. The authority
// counts its members in the match; currency rises are capped at the currency required for
// victory. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/netcode/EntityBehaviour.h"
#include "engine/netcode/NetEntity.h"

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class IPlayer;
class MatchTeamsManager;

class MatchTeamData : public Engine::Net::IEntityBehaviour {
public:
    MatchTeamData(Engine::Net::NetEntity& entity, MatchTeamsManager& manager);
    ~MatchTeamData() override;

    void Attached(Engine::Net::NetEntity& entity) override;
    void Detached(Engine::Net::NetEntity& entity) override;

    int Id() const;
    std::string Name() const;
    int Currency() const;
    int Score() const;
    // Currency := min(required for victory, currency + amount); never below 0.
    void AddCurrency(int amount);
    void AuthoritySetScore(int score);
    // Members of this team in registry order, built on the first request.
    const std::vector<IPlayer*>& PlayersInTeam();
    int HumanPlayersCount();
    // Leader and base defender chosen by the bots (authority).
    void AuthoritySetTeamLeader(IPlayer* player);
    IPlayer* AuthorityTeamLeader() const { return _authorityTeamLeader; }
    void AuthoritySetBaseStructuresDefender(IPlayer* player) { _authorityBaseStructuresDefender = player; }
    IPlayer* AuthorityBaseStructuresDefender() const { return _authorityBaseStructuresDefender; }
    // A member died: it stops being leader or defender.
    void AuthorityMemberDied(IPlayer& player);

    Engine::Net::NetEntity& Entity() const { return *_entity; }
    // Leaves the entity (when the layer still holds it); the team reads nothing afterwards.
    void Release(Engine::Net::NetworkLayer* layer);

    // Authority: regular members now in the match.
    int AuthorityPlayersInTeams = 0;

private:
    Engine::Net::NetEntity* _entity;
    Engine::Net::EntityId _entityId = 0;
    MatchTeamsManager* _manager;
    IPlayer* _authorityBaseStructuresDefender = nullptr;
    IPlayer* _authorityTeamLeader = nullptr;
    std::vector<IPlayer*> _playersInTeam;
    bool _playersInTeamBuilt = false;
    bool _attachedCounted = false;
};

}  // namespace Ruvo::Match
