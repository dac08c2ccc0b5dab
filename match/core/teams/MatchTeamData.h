#pragma once
// One team of a team match: the behaviour of one team network entity over the replicated
// IMatchTeamData state (id, name, currency, score). Its attach token names it. The authority
// counts its members in the match; currency rises are capped at the currency required for
// victory. Where the match is shown, once the client's basic assets are loaded, it binds its
// base in the arena (drop area or structures) and, in territory control, raises its score
// changes. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/netcode/NetEntity.h"

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class IPlayer;
class ITeamBaseDropAreaView;
class ITeamBaseStructureView;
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
    float AuthorityBaseStructuresXPos() const { return _authorityBaseStructuresXPos; }
    // A member died: it stops being leader or defender.
    void AuthorityMemberDied(IPlayer& player);

    // ---- bases
    ITeamBaseDropAreaView* BaseDropArea() const { return _baseDropArea; }
    void SetBaseDropArea(ITeamBaseDropAreaView* area) { _baseDropArea = area; }
    const std::vector<ITeamBaseStructureView*>& BaseStructures() const { return _baseStructures; }
    int BaseStructuresHp() const;

    // ---- client view
    void ClientSetUIOrder(int order) { _clientUIOrder = order; }
    int ClientUIOrder() const { return _clientUIOrder; }
    // Turns the bound drop area now, or once it is bound.
    void ClientRotateBaseDropAreaWhenAdded();
    bool ClientBound() const { return _clientBound; }
    // The replicated Currency changed (the listener runs until the entity detaches).
    void ClientWatchCurrency(std::function<void()> listener);
    // Territory control: the replicated Score changed (with this team's id).
    Engine::CallbackList<int> OnClientScoreChanged;

    // The team's id from its attach token, else from its state.
    int TokenOrStateId() const;
    Engine::Net::NetEntity* EntityOrNull() const { return _entity; }
    Engine::Net::NetEntity& Entity() const { return *_entity; }
    // Leaves the entity (when the layer still holds it); the team reads nothing afterwards.
    void Release(Engine::Net::NetworkLayer* layer);
    // Leaves the entity that is detaching now.
    void ReleaseFrom(Engine::Net::NetEntity& entity);

    // Authority: regular members now in the match.
    int AuthorityPlayersInTeams = 0;

private:
    void AuthorityBindBase();
    void AuthorityBindDropArea();
    // Coin capture: a hit fires the team's BaseHit; each emptied pool knocks one coin out of the
    // team currency, dropped at the base for the dealer (a non-NPC player) to collect at once.
    void AuthorityOnBaseDamageTakenCallback();
    void AuthorityOnBaseHpDepletedCallback(IPlayer* damageDealer);
    void AuthorityFollowMembers();
    void ClientBind();
    void ClientUnwatch();

    Engine::Net::NetEntity* _entity;
    Engine::Net::EntityId _entityId = 0;
    MatchTeamsManager* _manager;
    float _authorityBaseStructuresXPos = 0.0f;
    IPlayer* _authorityBaseStructuresDefender = nullptr;
    IPlayer* _authorityTeamLeader = nullptr;
    std::vector<IPlayer*> _playersInTeam;
    bool _playersInTeamBuilt = false;
    bool _attachedCounted = false;
    bool _clientAttachSeen = false;
    bool _clientBound = false;
    bool _rotateBaseDropAreaWhenAdded = false;
    int _clientUIOrder = 0;
    ITeamBaseDropAreaView* _baseDropArea = nullptr;
    std::vector<ITeamBaseStructureView*> _baseStructures;
    // The state callbacks the client view added: (property name, callback id).
    std::vector<std::pair<const char*, uint64_t>> _clientStateCallbacks;
    // Asset-gate listeners may outlive the team: they hold this flag weakly.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ruvo::Match
