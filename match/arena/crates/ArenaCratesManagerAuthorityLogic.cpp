/*
 * Creates the match's crates once the arena has loaded, decides their drops, and turns damage,
 * destruction and visibility changes into messages on the client link. Setup runs in a fixed
 * order: regular crates, their drops, golden crates, then the golden drops. Each crate reports
 * back through callbacks set at its creation, and _crates holds the crates still in play in
 * creation order. The searches and the layout sent to a player read that list, so a destroyed
 * crate drops out of both.
 */
#include "match/arena/crates/ArenaCratesManagerAuthorityLogic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Log.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"
#include "match/arena/crates/CrateLimits.h"
#include "match/core/AuthorityMatchPlayerManager.h"

namespace Ruvo::Match {

namespace {
std::string Vec(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

// Gives null once the crate has left the list. Delayed callbacks keep an id and ask here, so that
// they never touch a crate that is gone.
AuthorityArenaCrate* ArenaCratesManagerAuthorityLogic::FindCrate(int id) const {
    for (AuthorityArenaCrate* c : _crates)
        if (c->Id() == id) return c;
    return nullptr;
}

void ArenaCratesManagerAuthorityLogic::ArenaLoadedCallback() {
    const ArenaCrateSettings settings = _host.GetCrateSettings();
    std::vector<CrateSpawnPointInfo> points = _host.CrateSpawnPoints();
    const int count = CrateLimits::CratesForSpawnPoints(settings.CratesPercent, static_cast<int>(points.size()));
    _spawnPoints = points;
    // Shuffled before the loop takes the first count points, so that the points left empty are not
    // simply the last ones in the layout.
    _host.Shuffle(_spawnPoints);
    int made = 0;
    for (const CrateSpawnPointInfo& point : _spawnPoints) {
        if (made >= count) break;
        // A refused crate ends the regular crates but not the setup: drops and golden crates still
        // follow.
        if (!CreateSingleCrate(point.Position, point.Type, point.ContainingRoom)) break;
        ++made;
    }
    // Must run before the golden crates exist, because it splits the currency total among the
    // crates present; golden crates made earlier could take a share of it.
    SetRegularCrateDrops();
    CreateGoldenCrates();
    SetGoldenCrateDrops();
}

// Later rules win: the match's HP comes first, the golden settings replace it for a golden crate,
// and an armored kind takes its fixed value. With CratesHp at 1500 a MegaArmored crate still gets
// 2.
int ArenaCratesManagerAuthorityLogic::HpFor(Data::ArenaCrateType type) const {
    int hp = _host.GetCrateSettings().CratesHp;
    if (Data::ArenaCrateRules::IsGoldenCrate(type) && AuthorityGoldenArenaCratesManager::Settings())
        hp = AuthorityGoldenArenaCratesManager::Settings()->Hp;
    if (Data::ArenaCrateRules::IsArmoredCrate(type)) hp = Data::ArenaCrateRules::GetArmoredCrateHp(type);
    if (hp > CrateLimits::MaxCrateHp) {
        Engine::Log::Warning("[Crates] Crate HP " + std::to_string(hp) + " is above " +
                             std::to_string(CrateLimits::MaxCrateHp) + ", the most the crate events carry: capped");
    }
    return CrateLimits::ClampHp(hp);
}

AuthorityArenaCrate* ArenaCratesManagerAuthorityLogic::CreateSingleCrate(const glm::vec3& position,
                                                                        Data::ArenaCrateType type, ArenaRoom* room) {
    // The ids are limited by what the crate events can carry. The error is logged once per logic
    // object, however many crates are refused afterwards.
    if (_nextCrateId > CrateLimits::MaxCrateId) {
        if (!_idsExhaustedLogged)
            Engine::Log::Error("[Crates] No crate created after id " + std::to_string(CrateLimits::MaxCrateId) +
                               ": the crate events carry ids 0.." + std::to_string(CrateLimits::MaxCrateId));
        _idsExhaustedLogged = true;
        return nullptr;
    }
    const Data::ArenaCrateData* data = _host.GetArenaCrateData(type);
    // Both refusals come before the id is taken and the object is made, so a refused crate leaves
    // no gap in the ids and no stray object.
    if (!data) {
        Engine::Log::Error(std::string("[Crates] No crate data for ") + Data::ArenaCrateRules::TypeName(type));
        return nullptr;
    }
    Engine::GameObject* object = Engine::GameObject::Create("AuthorityArenaCrate");
    object->GetTransform().SetPosition(position);
    AuthorityArenaCrate::AddBody(*object);
    auto* crate = object->AddComponent<AuthorityArenaCrate>();
    crate->SetContainingRoom(room);
    crate->Initialize(_nextCrateId++, *data, HpFor(type));
    // Measured from the world origin. It only grows here, and destroying the farthest crate
    // doesn't lower it.
    _cratesGreatestDistanceFromCenter = std::max(_cratesGreatestDistanceFromCenter, glm::length(position));
    _crates.push_back(crate);
    // Paired with UnregisterAdjacentEntity in CrateDestroyed.
    BotHooks::RegisterAdjacentEntity(*crate, AdjacentEntityKind::Crate, 0);
    crate->OnDestroyed = [this](AuthorityArenaCrate& c, IBotPlayer* destroyer) { CrateDestroyed(c, destroyer); };
    crate->OnDamageTaken = [this](AuthorityArenaCrate& c) { DamageTaken(c); };
    crate->MatchTeamIds = [this] { return _host.AllTeamIds(); };
    // Comes last because it reads the crate's id and data, and because its callbacks find the
    // crate through _crates.
    AddHidingIfNeeded(*crate);
    return crate;
}

void ArenaCratesManagerAuthorityLogic::AddHidingIfNeeded(AuthorityArenaCrate& crate) {
    if (!Data::ArenaCrateRules::IsHiddenInGrass(crate.CrateData()->Type())) return;
    // Without golden-crate settings (local play, or no data for the match type) there is no
    // detection distance: such a crate is visible to every team.
    const auto& golden = AuthorityGoldenArenaCratesManager::Settings();
    if (!golden) return;
    const int id = crate.Id();
    // The callbacks hold the id and not the crate, since the detector may report a team after the
    // crate has left the list.
    crate.SetTeamDetector(_host.MakeTeamDetector(
        crate, golden->DetectionDistance, golden->DetectionCheckCooldown,
        [this, id](int team) {
            if (auto* c = FindCrate(id)) SendVisibilityToTeam(*c, team, true);
        },
        [this, id](int team) {
            if (auto* c = FindCrate(id)) SendVisibilityToTeam(*c, team, false);
        }));
    if (!crate.HasTeamDetector()) return;
    // The callback shows the crate to everyone. If the host finds no grass here, there is nothing
    // to hide in, and the crate is made visible at once without a message.
    const bool inGrass = _host.WatchGrassAround(crate.Position(), [this, id] {
        if (auto* c = FindCrate(id)) SendVisibilityToAll(*c);
    });
    if (!inGrass) crate.SetVisibleForAll({});  // nobody has been told it was hidden
}

// Three outcomes: a human gives its connection and true, a player without a connection gives null
// and false, and a player without match data is logged and treated like the second. The flag is
// cleared first so that it also holds when the host throws.
const Engine::Net::Connection* ArenaCratesManagerAuthorityLogic::HumanConnection(int playerId, bool& isHuman) const {
    isHuman = false;
    try {
        const Engine::Net::Connection* connection = _host.HumanConnectionOfPlayer(playerId);
        isHuman = connection != nullptr;
        return connection;
    } catch (const NoSuchPlayerException&) {
        Engine::Log::Warning("[Crates] Player " + std::to_string(playerId) + " has no match data: skipped");
        return nullptr;
    }
}

// Tells only the team's human players. A bot has no connection, and sending with the resulting
// null would not address one player.
void ArenaCratesManagerAuthorityLogic::SendVisibilityToTeam(AuthorityArenaCrate& crate, int teamId, bool isVisible) {
    if (teamId == 50) return;  // NPC guards' team
    for (int playerId : _host.PlayerIdsOfTeam(teamId)) {
        if (_host.IsLocalPlay()) {
            // In local play only player 1 is the local client. For a team of players 1, 2 and 3
            // this sends one message; for a team without player 1 it sends none.
            if (playerId == 1) _link.CrateVisibilityUpdate(nullptr, crate.Id(), isVisible);
            continue;
        }
        bool human = false;
        const Engine::Net::Connection* connection = HumanConnection(playerId, human);
        if (human) _link.CrateVisibilityUpdate(connection, crate.Id(), isVisible);
    }
}

void ArenaCratesManagerAuthorityLogic::SendVisibilityToAll(AuthorityArenaCrate& crate) {
    // The sending is handed over as a callback that captures the crate by reference, so it must
    // not be kept beyond the crate's life.
    crate.SetVisibleForAll([this, &crate] {
        if (_host.IsLocalPlay()) {
            _link.CrateVisibilityUpdate(nullptr, crate.Id(), true);
            return;
        }
        for (IBotPlayer* player : _host.Players()) {
            if (!player || player->IsNPC()) continue;
            bool human = false;
            const Engine::Net::Connection* connection = HumanConnection(player->Id(), human);
            if (human) _link.CrateVisibilityUpdate(connection, crate.Id(), true);
        }
    });
}

// Works in two passes, because a currency crate's share depends on how many crates rolled
// currency. The first pass settles the other crates, where an empty roll means no drop, and the
// second gives the currency crates equal shares. The amount a currency crate rolled is discarded;
// only the fact that it rolled currency counts.
void ArenaCratesManagerAuthorityLogic::SetRegularCrateDrops() {
    std::vector<AuthorityArenaCrate*> currencyCrates;
    for (AuthorityArenaCrate* crate : _crates) {
        std::optional<Data::DropResult> roll = _host.RollDrop(*crate->CrateData());
        if (roll && Data::PickupTypes::IsCurrencyPickup(roll->Type)) {
            currencyCrates.push_back(crate);
        } else {
            crate->SetDropResult(roll);
        }
    }
    if (currencyCrates.empty()) {
        Engine::Log::Info("No crates with currency drops found / rolled");
        return;
    }
    const int total = _host.TotalCurrencyInCrates();
    const int share = CrateLimits::CurrencyShare(total, static_cast<int>(currencyCrates.size()));
    Engine::Log::Info("Overriding crates ruvo coins loot. setting a total of " + std::to_string(total) +
                      " ruvo coins in " + std::to_string(currencyCrates.size()) + " crates");
    const Data::PickupType type = _host.IsTournament() ? Data::PickupType::Diamond1 : Data::PickupType::RuvoCoin1;
    for (AuthorityArenaCrate* crate : currencyCrates) crate->SetDropResult(Data::DropResult{type, share});
}

void ArenaCratesManagerAuthorityLogic::CreateGoldenCrates() {
    const auto& golden = AuthorityGoldenArenaCratesManager::Settings();
    if (!golden) return;
    // Random positions may be unusable, so the number of tries is bounded. An arena with little
    // free grass ends up with fewer golden crates and not with an endless loop.
    const int tries = golden->MaxCrates * GOLDEN_CRATES_CREATION_TRIES_MULTIPLIER;
    int made = 0;
    for (int i = 0; i < tries && made < golden->MaxCrates; ++i) {
        const std::optional<glm::vec3> position =
            _host.RandomGrassPosition(golden->MinDistanceFromCenter, golden->MaxDistanceFromCenter);
        // The position is tested first, so the wall check never reads an empty one. Either failure
        // uses up a try.
        if (!position || _host.SolidWithin(*position, GOLDEN_CRATES_MIN_DISTANCE_FROM_WALLS)) continue;
        // A refusal means missing crate data or used-up ids, which another position wouldn't
        // change, so the tries stop.
        if (!CreateSingleCrate(*position, Data::ArenaCrateType::Golden, nullptr)) return;
        Engine::Log::Info("Creating golden crate at position " + Vec(*position));
        ++made;
    }
}

void ArenaCratesManagerAuthorityLogic::SetGoldenCrateDrops() {
    if (!AuthorityGoldenArenaCratesManager::IsGoldenCratesActive()) return;
    // Goes over all crates, not just those from CreateGoldenCrates. A kind without a golden drop
    // gives none and keeps what SetRegularCrateDrops set.
    for (AuthorityArenaCrate* crate : _crates)
        if (auto drop = AuthorityGoldenArenaCratesManager::GoldenDropResult(crate->CrateData()->Type(), _host.IsTournament()))
            crate->SetDropResult(drop);
}

void ArenaCratesManagerAuthorityLogic::DamageTaken(AuthorityArenaCrate& crate) { _link.CrateHpUpdate(crate.Id(), crate.HP()); }

// Runs from the crate's own OnDestroyed callback. The clients are told first, then the bots, then
// the list forgets the crate, and the pickups come last.
void ArenaCratesManagerAuthorityLogic::CrateDestroyed(AuthorityArenaCrate& crate, IBotPlayer* destroyer) {
    if (crate.ContainingRoom()) _host.OpenAllLockedDoors(*crate.ContainingRoom());
    _link.CrateDestroyed(crate.Id(), _host.EntityIdOf(destroyer));
    // Position and drop are copied before the crate is unregistered and leaves the list, so the
    // pickups below no longer need the crate.
    const glm::vec3 position = crate.Position();
    const std::optional<Data::DropResult> drop = crate.DropResult();
    BotHooks::AuthorityLootDestroyed(crate);
    BotHooks::UnregisterAdjacentEntity(crate);
    // False removes the entry only; the game object is not destroyed from here.
    RemoveCrateFromList(crate.Id(), false);
    if (!drop) return;
    // Currency is split into kinds, with one call per kind. Only the amount goes into the split,
    // so the host picks the kinds and the type set on the crate serves just to mark it as
    // currency. Other drops keep their type and amount.
    if (Data::PickupTypes::IsCurrencyPickup(drop->Type)) {
        for (const auto& [type, count] : _host.GetCurrencyTypeDistribution(drop->Amount))
            _host.CreateMultiplePickups({type, PickupSource::Crate, count, position, -1, nullptr});
    } else {
        _host.CreateMultiplePickups({drop->Type, PickupSource::Crate, drop->Amount, position, -1, nullptr});
    }
}

void ArenaCratesManagerAuthorityLogic::RemoveCrateFromList(int crateId, bool destroy) {
    const auto it = std::find_if(_crates.begin(), _crates.end(), [&](AuthorityArenaCrate* c) { return c->Id() == crateId; });
    if (it == _crates.end()) {
        Engine::Log::Error("Crate was not found in list");
        return;
    }
    // Uses the iterator, so it has to come before the erase.
    if (destroy) Engine::Destroy(&(*it)->GetGameObject());
    _crates.erase(it);
}

// Sends the current HP, so a player who joins late sees earlier damage. Hidden crates are sent
// too, marked as not visible for that player's team, so that a later visibility update refers to a
// crate the client knows.
void ArenaCratesManagerAuthorityLogic::SendInitialCratesLayoutToPlayer(const Engine::Net::Connection* connection) {
    const int team = _host.TeamOfConnection(connection);
    for (AuthorityArenaCrate* crate : _crates)
        _link.CrateCreated(connection, crate->Id(), crate->Position(), crate->HP(), crate->HPMax(),
                           crate->CrateData()->Type(), crate->IsVisibleToTeamId(team));
}

void ArenaCratesManagerAuthorityLogic::SetPlayersSurfaceLayerMask() {
    // The surface is looked up for each crate's own position, so crates made after this call are
    // not covered until it runs again.
    for (AuthorityArenaCrate* crate : _crates) crate->SetSurfaceLayerMask(_host.SurfaceAreaAt(crate->Position()));
}

void ArenaCratesManagerAuthorityLogic::GetArenaCratesInRange(glm::vec3 position, float maxDistance, bool forceFiringLOS,
                                                             std::vector<IAuthorityArenaCrate*>& out) const {
    // Nearest first, by distance; in sight only when asked.
    out.clear();
    for (AuthorityArenaCrate* crate : _crates)
        if (crate->IsAlive() && glm::distance(crate->Position(), position) <= maxDistance &&
            (!forceFiringLOS || InFiringSight(position, *crate)))
            out.push_back(crate);
    SortNearestFirst(out, position);
}

bool ArenaCratesManagerAuthorityLogic::InFiringSight(const glm::vec3& from, const AuthorityArenaCrate& crate) {
    using Utils::TargetSearchingUtils;
    // The crate's own transform is passed along so that its body doesn't count as blocking the
    // line to itself.
    const Engine::Transform* own[] = {&crate.GetTransform()};
    return !TargetSearchingUtils::IsLOSToTargetBlocked(from, crate.Position(),
                                                       TargetSearchingUtils::LINE_OF_SIGHT_DEFAULT_SPHERE_RADIUS, own);
}

void ArenaCratesManagerAuthorityLogic::SortNearestFirst(std::vector<IAuthorityArenaCrate*>& crates,
                                                        const glm::vec3& position) {
    // The sort is stable, so crates at equal distance keep their order in the list. It measures to
    // WeightPosition, while the range filter measures to Position.
    std::stable_sort(crates.begin(), crates.end(), [&](IAuthorityArenaCrate* a, IAuthorityArenaCrate* b) {
        return glm::distance(a->WeightPosition(), position) < glm::distance(b->WeightPosition(), position);
    });
}

// Empties the list first, so no match leaves it empty.
void ArenaCratesManagerAuthorityLogic::GetCratesBehindLockedDoors(std::vector<IAuthorityArenaCrate*>& out) const {
    out.clear();
    for (AuthorityArenaCrate* crate : _crates)
        if (crate->IsInRoomWithAllDoorsLocked()) out.push_back(crate);
}

}  // namespace Ruvo::Match
