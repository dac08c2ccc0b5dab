#include "match/arena/territory/TerritoryController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "contracts/players/IBotPlayer.h"
#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match {

void TerritoryController::AttachAuthority(Engine::Net::NetState& state, int turretHp) {
    _state.emplace(state);
    _authority = true;
    _state->SetTeamId(-1);
    _state->SetHpMax(turretHp);
    AuthoritySetVulnerable();
    _invulnerabilityDuration = INVULNERABILITY_DURATION;
}

void TerritoryController::AuthoritySetInitialTeamId(int teamId) {
    if (!_authority) return;
    _state->SetTeamId(teamId);
    if (AuthorityOnTeamIdChanged) AuthorityOnTeamIdChanged(-1, teamId);
}

void TerritoryController::AuthoritySetVulnerable() {
    if (!_authority) return;
    _state->SetHp(_state->GetHpMax());
    _state->SetCanTakeDamage(true);
}

void TerritoryController::Update(double gameTime) {
    _now = gameTime;
    _timers.Advance(gameTime);
}

void TerritoryController::TakeDamage(const DamageData& damage) {
    if (!_authority || HP() <= 0 || !CanTakeDamage()) return;
    // The whole damage counts at once, whatever its duration.
    _state->SetHp(std::max(0, HP() - std::max(0, damage.Damage)));
    if (HP() > 0) return;
    _state->SetCanTakeDamage(false);
    const int previous = TeamId();
    const int captor = damage.DamageDealer ? damage.DamageDealer->TeamId() : -1;
    _state->SetTeamId(captor);
    if (AuthorityOnTeamIdChanged) AuthorityOnTeamIdChanged(previous, TeamId());
    _timers.Schedule(_now, _invulnerabilityDuration, [this] { AuthoritySetVulnerable(); });
    const int draw = DrawZeroOrOne ? DrawZeroOrOne() : 0;
    if (CreatePickups)
        CreatePickups({draw == 1 ? Data::PickupType::HpAndDamage1 : Data::PickupType::Speed1, PickupSource::Base, 1,
                       Position(), -1, nullptr});
}

float TerritoryController::GetAIWeight(IBotPlayer& searcher, bool /*isFriendly*/, bool /*forceSameSurfaceLayer*/) {
    if (searcher.TeamId() == TeamId()) return 0.0f;
    const float d = glm::distance(searcher.Position(), Position());
    const float base = TeamId() == -1 ? 100.0f : 50.0f;
    return base + (1.0f - std::min(30.0f, d) / 30.0f) * 50.0f;
}

void TerritoryControlManager::Initialize(const std::vector<TerritoryController*>& controllers) {
    for (TerritoryController* c : controllers) {
        c->AuthorityOnTeamIdChanged = [this](int last, int next) { AuthorityTeamIdChangedCallback(last, next); };
        if (c->TeamId() != -1) AddTerritoryToTeam(c->TeamId());
    }
}

void TerritoryControlManager::AddTerritoryToTeam(int teamId) { ++_teamsStatus[teamId].Territories; }

void TerritoryControlManager::AuthorityTeamIdChangedCallback(int lastTeamId, int newTeamId) {
    if (lastTeamId != -1) --_teamsStatus[lastTeamId].Territories;
    AddTerritoryToTeam(newTeamId);
}

void TerritoryControlManager::Update(double gameTime, bool fightStarted, bool matchEnded) {
    if (matchEnded) return;
    if (!_scoring) {
        if (!fightStarted) return;
        _scoring = true;
        _nextTick = gameTime + 1.0;
        return;
    }
    if (gameTime < _nextTick) return;
    _nextTick += 1.0;
    for (auto& [team, status] : _teamsStatus) {
        status.Score += status.Territories;
        if (AuthoritySetScore) AuthoritySetScore(team, status.Score);
    }
    if (OnTeamsStatusUpdate) OnTeamsStatusUpdate();
}

std::vector<TerritoryController*> TerritoryControlManager::FilterInRange(const std::vector<TerritoryController*>& found,
                                                                        bool enemyOnly, int searcherTeamId) {
    std::vector<TerritoryController*> out;
    for (TerritoryController* c : found)
        if (c->CanTakeDamage() && !(enemyOnly && c->TeamId() == searcherTeamId)) out.push_back(c);
    return out;
}

}  // namespace Ruvo::Match
