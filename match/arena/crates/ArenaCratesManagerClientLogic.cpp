/*
 * Turns network announcements about crates into local records and models. Each handler looks at
 * the asset state passed to it: before loading, it parks the announcement in a pending container;
 * afterwards it looks the crate up by id and changes it directly. CreatePendingCrates later folds
 * the parked HP, visibility and destruction into the queued creations, so both routes end in
 * CreateSingleCrate. Records live by value in one vector, so a pointer to a crate holds only until
 * the next insertion or removal.
 */
#include "match/arena/crates/ArenaCratesManagerClientLogic.h"

#include <algorithm>
#include <exception>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/IMatchEffectsManager.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetEntity.h"
#include "engine/core/Scene.h"
#include "match/arena/Arena.h"
#include "match/arena/DestructionEffects.h"
#include "match/arena/EnvironmentAssetHandler.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"

namespace Ruvo::Match {

// Linear search by id. The returned pointer goes into _crates, so use it before anything is added
// or erased; an unknown id is logged and gives null, which callers must test.
ClientArenaCrate* ArenaCratesManagerClientLogic::Find(int id) {
    auto it = std::find_if(_crates.begin(), _crates.end(), [id](const ClientArenaCrate& c) { return c.Id == id; });
    if (it == _crates.end()) {
        Engine::Log::Info("Crate id " + std::to_string(id) + " not found");
        return nullptr;
    }
    return &*it;
}

// The const_cast is there to share Find, which does not modify the records.
const ClientArenaCrate* ArenaCratesManagerClientLogic::GetCrateById(int id) const {
    return const_cast<ArenaCratesManagerClientLogic*>(this)->Find(id);
}

void ArenaCratesManagerClientLogic::OnCrateCreated(const ClientCreationData& data, bool assetsLoaded) {
    if (assetsLoaded)
        CreateSingleCrate(data);
    else
        _pendingCratesForCreation.push_back(data);
}

void ArenaCratesManagerClientLogic::CrateHpUpdate(int id, int hp, bool assetsLoaded) {
    if (!assetsLoaded) {
        // Overwrites an earlier value for the same id, so after updates of 900 and then 400 the
        // crate is created with 400.
        _pendingCratesHp[id] = hp;
        return;
    }
    ClientArenaCrate* crate = Find(id);
    if (!crate) return;
    const int previous = crate->Hp;
    crate->Hp = hp;
    // Flashes on a loss that leaves the crate standing: 3000 to 2000 flashes, while 2000 to 2500
    // and 2000 to 0 do not.
    if (hp > 0 && hp < previous)
        if (EnvironmentAssetHandler* handler = crate->AssetHandler.Get()) handler->HitEffect();
}

void ArenaCratesManagerClientLogic::CrateDestroyed(int id, bool assetsLoaded, unsigned int destroyerEntity) {
    if (!assetsLoaded) {
        // The key alone carries the meaning; CreatePendingCrates tests for its presence and does
        // not read the value.
        _pendingDestroyedCrateIds[id] = true;
        return;
    }
    const ClientArenaCrate* crate = Find(id);
    if (!crate) return;
    // Must run before the erase, because the effect needs the record's position, type and
    // visibility, and `crate` dangles once the vector changes. CrateGone comes last, so a listener
    // that looks at Crates() no longer finds the id.
    ShowDestroyed(*crate, destroyerEntity);
    if (Engine::GameObject* model = crate->Model.Get()) Engine::Destroy(model);
    std::erase_if(_crates, [id](const ClientArenaCrate& c) { return c.Id == id; });
    if (CrateGone) CrateGone(id);
}

void ArenaCratesManagerClientLogic::ShowDestroyed(const ClientArenaCrate& crate, unsigned int destroyerEntity) {
    if (!MatchService::EnvironmentHasClient()) return;
    const IMatchCameraManager* camera = IMatchCameraManager::Instance();
    // A crate hidden from the local player goes without an effect, so its destruction does not
    // give away where it stood.
    if (crate.IsVisible && camera && camera->IsPositionInScreenView(crate.Position)) {
        const Data::ArenaCrateData* data =
            Ruvo::Data::GameData::Instance() ? Ruvo::Data::GameData::Instance()->GetArenaCrateData(crate.Type) : nullptr;
        if (data) InstantiateDestructionEffect(data->DestroyedEffect(), crate.Position, nullptr);
    }
    // The rest credits the local player and does not depend on the crate being in view; entity id
    // 0 means there is nobody to credit.
    if (destroyerEntity == 0 || !MatchService::IsInMatch()) return;
    const MatchManager* manager = MatchManager::Current();
    const IPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    if (!local || !local->Entity() || local->Entity()->Id() != destroyerEntity) return;
    if (IMatchEffectsManager* effects = IMatchEffectsManager::Instance()) effects->LocalPlayerDestroyedCrate();
}

void ArenaCratesManagerClientLogic::UpdateCrateVisibility(int id, bool isVisible, bool assetsLoaded) {
    if (!assetsLoaded) {
        _pendingVisiblityUpdates[id] = isVisible;
        return;
    }
    if (ClientArenaCrate* crate = Find(id)) SetVisibility(*crate, isVisible, true);
}

void ArenaCratesManagerClientLogic::SetVisibility(ClientArenaCrate& crate, bool isVisible, bool useAnimation) {
    // A crate at 0 HP keeps its last visibility, which ShowDestroyed still reads when the
    // destruction announcement arrives after the HP update.
    if (crate.Hp <= 0) return;
    crate.IsVisible = isVisible;
    // The handler takes precedence because it can fade; SetActive switches at once and ignores
    // useAnimation.
    if (EnvironmentAssetHandler* handler = crate.AssetHandler.Get())
        handler->SetVisibility(isVisible, useAnimation);
    else if (Engine::GameObject* model = crate.Model.Get())
        model->SetActive(isVisible);
}

// Leaves the handles empty on every early exit. The crate record stays usable without a model,
// since the other methods test the handles before using them.
void ArenaCratesManagerClientLogic::MakeModel(ClientArenaCrate& crate) {
    if (!MatchService::EnvironmentHasClient()) return;
    Ruvo::Data::GameData* data = Ruvo::Data::GameData::Instance();
    const Data::ArenaCrateData* kind = data ? data->GetArenaCrateData(crate.Type) : nullptr;
    if (!kind || kind->ModelTemplate().empty()) return;
    if (!Engine::SceneManager::HasTemplate(kind->ModelTemplate())) {
        Engine::Log::Error("[Crates] No crate model " + kind->ModelTemplate());
        return;
    }
    // Either cast may give null, for example with no processor; the model is then instantiated
    // without a parent.
    auto* processor = dynamic_cast<BaseMatchTypeProcessor*>(MatchService::Processor());
    auto* arena = processor ? dynamic_cast<Arena*>(processor->Arena()) : nullptr;
    Engine::GameObject* model = nullptr;
    // A template that throws costs this crate its model, not its record: the error is logged and
    // creation goes on.
    try {
        model = Engine::SceneManager::Instantiate(kind->ModelTemplate(), arena ? &arena->GetGameObject() : nullptr);
    } catch (const std::exception& e) {
        Engine::Log::Error("[Crates] Crate model " + kind->ModelTemplate() + " failed: " + e.what());
    }
    if (!model) return;
    model->GetTransform().SetPosition(crate.Position);
    model->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    crate.Model = Engine::Handle<Engine::GameObject>(model);
    if (auto* handler = model->GetComponent<EnvironmentAssetHandler>()) {
        crate.AssetHandler = Engine::Handle<EnvironmentAssetHandler>(handler);
        handler->Initialize(CRATE_FADE_DURATION);
    }
}

void ArenaCratesManagerClientLogic::DestroyModels() {
    for (ClientArenaCrate& crate : _crates)
        if (Engine::GameObject* model = crate.Model.Get()) Engine::Destroy(model);
}

// Merges what was parked per id into each queued creation, in arrival order. For example, a crate
// queued with 3000 HP, then updated to 1200 and hidden, is created once with 1200 HP and
// invisible, without a flash or a fade.
void ArenaCratesManagerClientLogic::CreatePendingCrates() {
    // Taken by value, so the merged HP and visibility go into a copy and not into the queue.
    for (ClientCreationData data : _pendingCratesForCreation) {
        if (_pendingDestroyedCrateIds.count(data.Id)) continue;
        if (auto it = _pendingCratesHp.find(data.Id); it != _pendingCratesHp.end()) data.Hp = it->second;
        if (auto it = _pendingVisiblityUpdates.find(data.Id); it != _pendingVisiblityUpdates.end())
            data.IsVisible = it->second;
        CreateSingleCrate(data);
    }
    _pendingCratesForCreation.clear();
    _pendingDestroyedCrateIds.clear();
}

void ArenaCratesManagerClientLogic::CreateSingleCrate(const ClientCreationData& data) {
    // Also covers a queued crate whose parked HP update reached 0, even if no destruction was
    // parked for it.
    if (data.Hp <= 0) return;
    _crates.push_back({data.Id, data.Position, data.Hp, data.HpMax, data.Type, data.IsVisible, {}, {}});
    ClientArenaCrate& crate = _crates.back();
    MakeModel(crate);
    // The record already holds this visibility, but the new model does not; passing false applies
    // it without animation.
    SetVisibility(crate, data.IsVisible, false);
    // Called after the model and visibility are set, so the listener gets a finished record.
    if (CrateShown) CrateShown(_crates.back());
}

// An unknown id counts as not visible and is logged as an error, whereas Find logs it as
// information.
bool ArenaCratesManagerClientLogic::IsCrateVisibleToLocalPlayer(int id) const {
    auto it = std::find_if(_crates.begin(), _crates.end(), [id](const ClientArenaCrate& c) { return c.Id == id; });
    if (it == _crates.end()) {
        Engine::Log::Error("[Crates] Crate " + std::to_string(id) + " does not exist");
        return false;
    }
    return it->IsVisible;
}

}  // namespace Ruvo::Match
