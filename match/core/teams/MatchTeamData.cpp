#include "match/core/teams/MatchTeamData.h"

#include <algorithm>

#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/ReplicatedStates.h"

namespace Ruvo::Match {

using Engine::Log;

MatchTeamData::MatchTeamData(Engine::Net::NetEntity& entity, MatchTeamsManager& manager)
    : _entity(&entity), _entityId(entity.Id()), _manager(&manager) {
    entity.AddBehaviour(this);
}

// The entity may be gone before the team (the network layer outlives or precedes the match
// scene): the behaviour is released by the teams manager while the layer still holds the entity.
MatchTeamData::~MatchTeamData() = default;

void MatchTeamData::Release(Engine::Net::NetworkLayer* layer) {
    if (_entity && layer && layer->FindEntity(_entityId) == _entity) _entity->RemoveBehaviour(this);
    _entity = nullptr;
}

void MatchTeamData::Attached(Engine::Net::NetEntity& entity) {
    if (_attachedCounted || !MatchService::EnvironmentHasAuthority()) return;
    _attachedCounted = true;
    AuthorityPlayersInTeams = 0;
    Net::IMatchTeamData state(entity.State());
    if (auto token = std::dynamic_pointer_cast<::Ruvo::Data::MatchTeamDataConnectionToken>(entity.AttachToken())) {
        state.SetId(token->Id);
        state.SetName(token->Name);
    }
    state.SetScore(0);
    _manager->AuthorityTeamEntityReady(*this);
}

void MatchTeamData::Detached(Engine::Net::NetEntity&) {}


int MatchTeamData::Id() const { return Net::IMatchTeamData(_entity->State()).GetId(); }
std::string MatchTeamData::Name() const { return Net::IMatchTeamData(_entity->State()).GetName(); }
int MatchTeamData::Currency() const { return Net::IMatchTeamData(_entity->State()).GetCurrency(); }
int MatchTeamData::Score() const { return Net::IMatchTeamData(_entity->State()).GetScore(); }

void MatchTeamData::AddCurrency(int amount) {
    int required = 1000;
    if (auto* manager = MatchManager::Current())
        if (auto* processor = manager->Processor())
            if (auto currency = processor->GetCurrencySettings()) required = currency->RequiredForVictory;
    Net::IMatchTeamData state(_entity->State());
    state.SetCurrency(std::max(0, std::min(required, state.GetCurrency() + amount)));
}

void MatchTeamData::AuthoritySetScore(int score) { Net::IMatchTeamData(_entity->State()).SetScore(score); }

const std::vector<IPlayer*>& MatchTeamData::PlayersInTeam() {
    if (!_playersInTeamBuilt) {
        _playersInTeamBuilt = true;
        if (auto* manager = MatchManager::Current())
            if (auto* players = manager->PlayerEntitiesManager())
                for (IPlayer* p : players->Players())
                    if (p && p->TeamId() == Id()) _playersInTeam.push_back(p);
    }
    return _playersInTeam;
}

int MatchTeamData::HumanPlayersCount() {
    const auto& members = PlayersInTeam();
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](IPlayer* p) { return !p->IsBot(); }));
}

void MatchTeamData::AuthoritySetTeamLeader(IPlayer* player) {
    if (player && player->TeamId() != Id()) {
        Log::Error("Player is not from this team!");
        return;
    }
    if (player && !player->IsAlive()) {
        Log::Error("Player is not alive!");
        return;
    }
    _authorityTeamLeader = player;
}

void MatchTeamData::AuthorityMemberDied(IPlayer& player) {
    if (_authorityBaseStructuresDefender == &player) _authorityBaseStructuresDefender = nullptr;
    if (_authorityTeamLeader == &player) _authorityTeamLeader = nullptr;
}

}  // namespace Ruvo::Match
