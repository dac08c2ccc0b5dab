/*
 * Runs the robots' life on both sides. The authority half creates entities under fresh ids, hears
 * of damage through the callbacks it sets on them, and queues a respawn when one breaks. Each
 * change goes out over the link or, without one, straight into the client half, which keeps its
 * own copies by id and calls the presentation hooks. `_now` is the authority's last known time and
 * is shared by creation, destruction and respawning, so AuthorityHandleRespawns must be called
 * regularly. The guards' currency split also lives here.
 */
#include "match/arena/npcs/NonePlayerArenaEntitiesManager.h"

#include <algorithm>

#include <bit>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"

namespace Ruvo::Match {

void AuthorityNonePlayerArenaEntity::Initialize(int id, const Data::NonePlayerArenaEntityData& data, const glm::vec3& origin,
                                                float originYaw) {
    _id = id;
    _type = data.Type;
    _hp = _hpMax = data.Hp;
    _originPosition = origin;
    _originYaw = originYaw;
    auto* body = GetGameObject().GetComponent<Engine::Physics::CapsuleCollider>();
    if (!body) body = GetGameObject().AddComponent<Engine::Physics::CapsuleCollider>();
    const auto* masks = MatchService::LayerMaskSettings();
    const uint32_t layers = masks ? masks->GetMask(Core::RuvoLayerMaskType::NonePlayerEntities) : 0u;
    // A collider takes a layer index, not a mask, so the lowest set bit is used: a mask of binary
    // 1000 gives layer 3. An empty mask would give 32, which is no layer, hence the fixed
    // fallback.
    body->SetLayer(layers != 0 ? std::countr_zero(layers) : Layout::ArenaLayers::NonePlayerEntities);
    if (data.ColliderRadius > 0.0f) body->SetRadius(data.ColliderRadius);
    // A capsule cannot be shorter than its diameter. With a radius of 1.5 the height becomes 3
    // instead of 2, and the centre is lifted to 1.5 so that the body stands on the object's
    // origin.
    body->SetHeight(std::max(BodyHeight, body->Radius() * 2.0f));
    body->SetCenter({0.0f, body->Height() / 2.0f, 0.0f});
}

// Hits on a broken robot are ignored, so it cannot break twice. Damage with a duration goes to the
// resolver and takes no hit points here; if no resolver is set, it is applied at once as a plain
// hit.
void AuthorityNonePlayerArenaEntity::TakeDamage(const DamageData& damage) {
    if (_hp <= 0) return;
    if (DamageDealtToTarget) DamageDealtToTarget(damage);
    if (damage.Duration > 0 && TakeDOTDamage) {
        TakeDOTDamage(damage);
        return;
    }
    // The loss is held between zero and the remaining hit points: a hit of 50 on 30 deals 30, and
    // a negative hit deals 0. Life steal is told this real loss.
    const int dealt = std::min(_hp, std::max(0, damage.Damage));
    _hp -= dealt;
    if (ApplyLifeSteal) ApplyLifeSteal(damage, dealt);
    if (_hp <= 0) {
        // The manager is told first, while the robot's id, type and origin can still be read.
        // OnHpChanged is not raised for the final hit.
        if (OnDestroyed) OnDestroyed(*this);
        Engine::Destroy(&GetGameObject());
        return;
    }
    if (OnHpChanged) OnHpChanged(*this);
}

// The robots belong to the world and can outlive the manager. Their callbacks capture `this`, so
// they are cleared to keep a later hit from calling into a destroyed manager.
NonePlayerArenaEntitiesManager::~NonePlayerArenaEntitiesManager() {
    for (auto& [id, entity] : _authorityEntities) {
        entity->OnDestroyed = nullptr;
        entity->OnHpChanged = nullptr;
    }
}

AuthorityNonePlayerArenaEntity* NonePlayerArenaEntitiesManager::GetClosestEntity(const glm::vec3& searchPosition,
                                                                                float distance, bool forceLOS) const {
    const auto* masks = MatchService::LayerMaskSettings();
    if (!masks) return nullptr;
    return Utils::TargetSearchingUtils::FindNearestComponentOfType<AuthorityNonePlayerArenaEntity>(
        searchPosition, distance, masks->GetMask(Core::RuvoLayerMaskType::NonePlayerEntities), forceLOS);
}

void NonePlayerArenaEntitiesManager::InitAuthority(const std::vector<SpawnPoint>& points, double now) {
    // The clock is set before the first creation, because creation passes `_now` on to the client
    // half in local play.
    _now = now;
    for (const SpawnPoint& p : points) AuthorityCreateEntity(p.Type, p.Position, p.Yaw);
}

AuthorityNonePlayerArenaEntity* NonePlayerArenaEntitiesManager::AuthorityCreateEntity(Data::NonePlayerArenaEntityType type,
                                                                                    const glm::vec3& position, float yaw) {
    const auto data = _data.find(type);
    if (data == _data.end()) {
        Engine::Log::Error("[NonePlayerEntities] No data for robot type " + std::to_string(static_cast<int>(type)));
        return nullptr;
    }
    // The counter is given a test for ids held by living robots, so that a reused id never points
    // to two of them. A negative result means none was free.
    const int id = _entitiesIdCounter.Next([this](int candidate) { return _authorityEntities.count(candidate) > 0; });
    if (id < 0) {
        Engine::Log::Error("[NonePlayerEntities] Every robot id is in use: no robot created");
        return nullptr;
    }
    Engine::GameObject* object = Engine::GameObject::Create("AuthorityNonePlayerArenaEntity");
    object->GetTransform().SetPosition(position);
    auto* entity = object->AddComponent<AuthorityNonePlayerArenaEntity>();
    entity->Initialize(id, data->second, position, yaw);
    entity->OnDestroyed = [this](AuthorityNonePlayerArenaEntity& e) { AuthorityEntityDestroyed(e); };
    entity->OnHpChanged = [this](AuthorityNonePlayerArenaEntity& e) { AuthorityEntityHpChanged(e); };
    // The hook runs before the robot is registered and announced, so the hit points sent out are
    // those it has after set-up.
    if (SetUpAuthorityEntity) SetUpAuthorityEntity(*entity);
    _authorityEntities[id] = entity;
    if (_link) {
        _link->Created(nullptr, id, type, entity->HP(), entity->HPMax(), position, yaw);
    } else {
        ClientCreateEntity(id, type, entity->HP(), entity->HP(), position, yaw, _now, true);
    }
    return entity;
}

void NonePlayerArenaEntitiesManager::AuthorityEntityHpChanged(AuthorityNonePlayerArenaEntity& entity) {
    if (_link) {
        _link->HpUpdate(entity.Id(), entity.HP());
    } else {
        ClientUpdateEntityHp(entity.Id(), entity.HP());
    }
}

void NonePlayerArenaEntitiesManager::AuthorityEntityDestroyed(AuthorityNonePlayerArenaEntity& entity) {
    // The robot returns to its origin, not to where it broke. One broken when `_now` is 10 is due
    // at 13 and comes back on the first step at or after that time.
    _authorityPendingRespawns.push_back({_now + TEMP_RESPAWN_DELAY, entity.Type(), entity.OriginPosition(), entity.OriginYaw()});
    const int id = entity.Id();
    _authorityEntities.erase(id);
    if (_link) {
        _link->Destroyed(id);
    } else {
        ClientDestroyEntity(id);
    }
}

void NonePlayerArenaEntitiesManager::AuthorityHandleRespawns(double now) {
    _now = now;
    // Looking only at the front is enough: the delay is the same for each entry, so the queue
    // stays in order of due time as long as the clock does not run backwards.
    while (!_authorityPendingRespawns.empty() && _authorityPendingRespawns.front().RespawnTime <= now) {
        const PendingRespawnData r = _authorityPendingRespawns.front();
        _authorityPendingRespawns.pop_front();
        AuthorityCreateEntity(r.Type, r.Position, r.Yaw);
    }
}

void NonePlayerArenaEntitiesManager::AuthoritySendAllEntitiesToPlayer(const Engine::Net::Connection* connection) {
    // Without a link the client half in this process has already been given each robot directly.
    if (!_link) return;
    for (const auto& [id, e] : _authorityEntities)
        _link->Created(connection, id, e->Type(), e->HP(), e->HPMax(), e->Position(), e->OriginYaw());
}

void NonePlayerArenaEntitiesManager::InitClient(double now) {
    // The waiting list is moved out and emptied first, so the loop does not walk the member vector
    // that ClientCreateEntity can append to.
    const auto pending = std::move(_clientPendingCreationData);
    _clientPendingCreationData.clear();
    for (const auto& p : pending) ClientCreateEntity(p.Id, p.Type, p.Hp, p.HpMax, p.Position, p.Yaw, now, true);
}

void NonePlayerArenaEntitiesManager::ClientCreateEntity(int id, Data::NonePlayerArenaEntityType type, int hp, int hpMax,
                                                        const glm::vec3& position, float yaw, double now,
                                                        bool basicAssetsLoaded) {
    const ClientNonePlayerArenaEntity entity{id, type, hp, hpMax, position, yaw};
    if (!basicAssetsLoaded) {
        _clientPendingCreationData.push_back(entity);
        return;
    }
    // A repeated creation for a known id is dropped, keeping the existing copy and its hit points
    // and playing no second effect.
    if (_clientEntities.count(id)) return;
    _clientEntities[id] = entity;
    // Robots that appear within the first second count as the opening set and get no effect. With
    // a client start at 5, one created at 6 is silent and one created at 7.5 gets it.
    if (now - _clientStartTime > CLIENT_MIN_TIME_SINCE_START_FOR_RESPAWN_EFFECT && ClientRespawnEffect)
        ClientRespawnEffect(entity);
}

void NonePlayerArenaEntitiesManager::ClientUpdateEntityHp(int id, int hp) {
    const auto it = _clientEntities.find(id);
    if (it == _clientEntities.end()) return;
    // The damage is worked out before the stored value is overwritten: going from 80 to 65 shows
    // 15. A rise in hit points is stored without a number.
    if (hp < it->second.Hp && ClientDamageText) ClientDamageText(it->second, it->second.Hp - hp);
    it->second.Hp = hp;
}

void NonePlayerArenaEntitiesManager::ClientDestroyEntity(int id) {
    const auto it = _clientEntities.find(id);
    if (it == _clientEntities.end()) {
        // The robot may still be waiting for assets, and without this it would appear after its
        // destruction. Walking backwards keeps the remaining indexes valid while entries are
        // erased.
        for (size_t i = _clientPendingCreationData.size(); i-- > 0;)
            if (_clientPendingCreationData[i].Id == id)
                _clientPendingCreationData.erase(_clientPendingCreationData.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    if (ClientDestroyedEffect) ClientDestroyedEffect(it->second);
    _clientEntities.erase(it);
}

// Whole-number division leaves a remainder, which goes to the last guard so that the shares add up
// to the total: 100 over 3 gives 33, 33 and 34. No guards gives an empty list and avoids dividing
// by zero.
std::vector<int> NPCsManagerRules::CurrencyShares(int totalCurrencyForAllCops, int guards) {
    if (guards <= 0) return {};
    const int share = totalCurrencyForAllCops / guards;
    std::vector<int> shares(static_cast<size_t>(guards), share);
    shares.back() = totalCurrencyForAllCops - share * (guards - 1);
    return shares;
}

}  // namespace Ruvo::Match
