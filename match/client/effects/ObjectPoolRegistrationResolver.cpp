/*
 * Looks up a character's weapon in the game data and creates object pools for the projectile and
 * bounce visuals of its regular shot and super shot. Each shot goes through RegisterForPoolSub,
 * which picks the template names by skin and side, works out how many instances to pre-fill and
 * hands both names to CreatePool. Nothing is stored here; the pools belong to the scene's pool
 * manager.
 */
#include "match/client/effects/ObjectPoolRegistrationResolver.h"

#include <cmath>
#include <memory>

#include "contracts/account/IRuvanSkinsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"
#include "match/core/data/GameData.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Effects {

namespace {

void CreatePool(const std::string& templateName, int precache) {
    // An empty name is normal, for example the bounce effect of a projectile that can't bounce, so
    // it is passed over without an error. A name that is set but has no template is logged.
    if (templateName.empty()) return;
    if (!Engine::SceneManager::HasTemplate(templateName)) {
        Engine::Log::Error("No effect template " + templateName);
        return;
    }
    Harlo::ObjectPool::SceneObjectPoolManager::CreatePool(templateName, ObjectPoolRegistrationResolver::OBJECT_POOL_SIZE,
                                                         precache, false, nullptr);
}

}  // namespace

int ObjectPoolRegistrationResolver::PrecacheCount(const Match::ProjectileData& projectile, float precacheMultiplier) {
    // Rounding up keeps a fractional multiplier from pre-filling too few: 5 projectiles at 0.5
    // give 3, while 2 rounds of 3 at 2.0 give 12.
    return static_cast<int>(std::ceil(static_cast<float>(projectile.Rounds() * projectile.CountPerRound()) * precacheMultiplier));
}

void ObjectPoolRegistrationResolver::RegisterForPool(const std::string& ruvanId, const std::string& skinId, bool isFriendly) {
    Data::GameData* data = Data::GameData::Instance();
    if (!data) return;
    std::shared_ptr<Data::RuvanData> ruvan = data->GetRuvanById(ruvanId);
    if (!ruvan) return;
    // The cast gives null both for a missing weapon and for one of another type, and in either
    // case no pool is made.
    auto weapon = std::dynamic_pointer_cast<Match::WeaponData>(ruvan->Weapon());
    if (!weapon) return;
    RegisterForPoolSub(skinId, isFriendly, weapon->GetRegularProjectileData(), OBJECT_POOL_PRECACHE_REGULAR_SHOT, false);
    RegisterForPoolSub(skinId, isFriendly, weapon->GetSuperShotProjectileData(), OBJECT_POOL_PRECACHE_SUPER_SHOT, true);
}

void ObjectPoolRegistrationResolver::RegisterForPoolSub(const std::string& skinId, bool isFriendly,
                                                        const Match::ProjectileData& projectile, float precacheMultiplier,
                                                        bool isSuperShot) {
    const int precache = PrecacheCount(projectile, precacheMultiplier);
    std::string attackTemplate;
    std::string bounceTemplate;
    // The default look takes its templates from the projectile itself, which already is the
    // regular or the super one. A skin is asked by id instead, so it needs isSuperShot to tell the
    // two apart. With a skin id but no skins manager both names stay empty and no pool is created.
    if (skinId.empty()) {
        attackTemplate = isFriendly ? projectile.FriendlyTemplate() : projectile.HostileTemplate();
        if (projectile.CanBounce())
            bounceTemplate = isFriendly ? projectile.FriendlyBounceEffect() : projectile.HostileBounceEffect();
    } else if (const Match::IRuvanSkinsManager* skins = Match::IRuvanSkinsManager::Instance()) {
        const auto alignment = isFriendly ? Match::IRuvanSkinsManager::Alignment::Friendly
                                          : Match::IRuvanSkinsManager::Alignment::Hostile;
        attackTemplate = skins->GetAttackEffect(skinId, alignment, isSuperShot);
        if (projectile.CanBounce()) bounceTemplate = skins->GetBounceEffect(skinId, alignment, isSuperShot);
    }
    CreatePool(attackTemplate, precache);
    CreatePool(bounceTemplate, precache);
}

}  // namespace Ruvo::Effects
