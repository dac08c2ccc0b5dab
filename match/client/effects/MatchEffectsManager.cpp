/*
 * Turns match events into feedback for the local player: camera shakes, hit flashes, health sounds
 * and teleport effects. Player events pass a check that this is not an authority-only process and,
 * where they name a player, that it is the local one. Delayed work runs in routines that look up
 * their targets again after waiting. Timed effects sit in a list that Update empties as they
 * expire and OnDestroy clears.
 */
#include "match/client/effects/MatchEffectsManager.h"

#include <algorithm>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/game/ui/ShakeEffect.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/ui/MatchUI.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/players/Player.h"

namespace Ruvo::Effects {

// Keys absent from the content keep the values the fields already have, so a partial section is
// enough.
void MatchEffectsManager::LoadSettings(const std::string& contentPath) {
    const auto document = Engine::Resources::Load(contentPath);
    if (!document || !document->contains("MatchEffectsManager")) return;
    const nlohmann::json& j = (*document)["MatchEffectsManager"];
    _cameraShakeCooldown = j.value("camera_shake_cooldown", _cameraShakeCooldown);
    _getHitEffectCooldown = j.value("get_hit_effect_cooldown", _getHitEffectCooldown);
    _teleportOriginEffectTemplate = j.value("teleport_origin_effect", _teleportOriginEffectTemplate);
    _teleportOriginFlashPoint = j.value("teleport_origin_flash_point", _teleportOriginFlashPoint);
    _teleportDestinationEffectTemplate = j.value("teleport_destination_effect", _teleportDestinationEffectTemplate);
    _teleportDestinationFlashPoint = j.value("teleport_destination_flash_point", _teleportDestinationFlashPoint);
}

// Returns false and logs the caller's name in an authority-only process; callers leave at once on
// false.
bool MatchEffectsManager::CalledOnClient(const char* name) {
    if (!Match::MatchService::EnvironmentIsAuthorityOnly()) return true;
    Engine::Log::Error(std::string(name) + " called by server, but why?");
    return false;
}

const Match::IMatchPlayer* MatchEffectsManager::LocalPlayer() const {
    Match::IMatchManager* manager = Match::MatchService::Manager();
    return manager ? manager->LocalPlayer() : nullptr;
}

// Prefers the current match manager's UI and falls back to the installed instance. Null if neither
// is a MatchUI.
Match::MatchUI* MatchEffectsManager::MatchUI() const {
    Match::MatchManager* manager = Match::MatchManager::Current();
    if (auto* ui = manager ? dynamic_cast<Match::MatchUI*>(manager->MatchUI) : nullptr) return ui;
    return dynamic_cast<Match::MatchUI*>(Match::IMatchUI::Instance());
}

bool MatchEffectsManager::IsLocal(const Match::Player& player) const {
    const Match::IMatchPlayer* local = LocalPlayer();
    return local && local == static_cast<const Match::IMatchPlayer*>(&player);
}

// The time is recorded even when the shake is held back, so the cooldown counts from the last
// request, not the last shake. With a cooldown of 1 s, requests at 5.0, 5.6 and 6.2 s shake only
// at 5.0; one at 7.3 shakes again.
void MatchEffectsManager::ShakeCamera(float shakePower, bool ignoreCooldown) {
    const double now = Engine::Time::GameTime();
    const bool shake = ignoreCooldown || now > _lastCameraShakeTime + _cameraShakeCooldown;
    _lastCameraShakeTime = now;
    if (!shake) return;
    if (Utils::ShakeEffect* shaker = _cameraShaker.Get()) shaker->Activate(shakePower);
}

void MatchEffectsManager::LocalPlayerDestroyedCrate() {
    if (!CalledOnClient("LocalPlayerDestroyedCrate")) return;
    // Ignores the cooldown, yet still restarts it for the hits that respect it.
    ShakeCamera(SMALL_SHAKE_POWER, true);
}

void MatchEffectsManager::LocalPlayerHitAnotherPlayer() {
    if (!CalledOnClient("LocalPlayerHitAnotherPlayer")) return;
    ShakeCamera(SMALL_SHAKE_POWER, false);
}

void MatchEffectsManager::PlayerGotHit(Match::Player& player) {
    if (!CalledOnClient("PlayerGotHit") || !IsLocal(player)) return;
    const double now = Engine::Time::GameTime();
    const bool flash = now > _lastGetHitEffectTime + _getHitEffectCooldown;
    // As in ShakeCamera, a suppressed hit also pushes the cooldown on, so a steady stream of hits
    // flashes once until there is a long enough gap.
    _lastGetHitEffectTime = now;
    if (!flash) return;
    if (Match::MatchUI* ui = MatchUI()) ui->ActivateGetHitEffect();
}

// Dropping the control is what lets the next PlayerHasLowHP start the sound afresh.
void MatchEffectsManager::StopLowHPSound() {
    if (_lowHPAudioPlayControl) _lowHPAudioPlayControl->Stop();
    _lowHPAudioPlayControl = nullptr;
}

void MatchEffectsManager::PlayerDied(Match::Player& player) {
    if (!CalledOnClient("PlayerDied") || !IsLocal(player)) return;
    StopLowHPSound();
}

void MatchEffectsManager::PlayerHasEnoughHP(Match::Player& player) {
    if (!CalledOnClient("PlayerHasEnoughHP") || !IsLocal(player)) return;
    StopLowHPSound();
}

void MatchEffectsManager::PlayerHasLowHP(Match::Player& player, bool isCritical) {
    if (!CalledOnClient("PlayerHasLowHP") || !IsLocal(player)) return;
    // The sound starts only when no control is held, so repeated calls don't stack copies and just
    // switch the pitch between normal and critical.
    if (!_lowHPAudioPlayControl) {
        Data::GameData* data = Data::GameData::Instance();
        const SoundAssets* sounds = data ? data->GetSoundAssets() : nullptr;
        if (sounds && sounds->LowHP) _lowHPAudioPlayControl = SoundManager::Instance()->PlayUISfx(sounds->LowHP, true);
    }
    if (_lowHPAudioPlayControl) _lowHPAudioPlayControl->SetPitch(isCritical ? 2.0f : 1.0f);
}

void MatchEffectsManager::PlayerHealed(Match::Player& player) {
    if (!CalledOnClient("PlayerHealed") || !IsLocal(player)) return;
    Data::GameData* data = Data::GameData::Instance();
    const SoundAssets* sounds = data ? data->GetSoundAssets() : nullptr;
    if (sounds && sounds->Healing) SoundManager::Instance()->PlayUISfx(sounds->Healing);
}

void MatchEffectsManager::ShowPlayerTeleportEffects(const glm::vec3& from, const glm::vec3& to,
                                                    float timeToHidePlayerInOrigin, float timeToShowPlayerInDestination,
                                                    bool repositionCamera) {
    if (!Match::MatchService::AllClientBasicAssetsLoaded()) return;
    ActivateTeleportOriginEffect(from, timeToHidePlayerInOrigin);
    ActivateTeleportDestinationEffect(to, timeToShowPlayerInDestination);
    if (repositionCamera) {
        // A second teleport cancels the pending jump, or the camera would still go to the earlier
        // destination.
        StopRoutine(_cameraJump);
        _cameraJump = StartRoutine(JumpCameraLater(to, timeToShowPlayerInDestination * CAMERA_JUMP_TIME_RATIO));
    }
}

// Starts early enough for the flash to coincide with the player vanishing. With a flash point of
// 0.3 s, hiding at 0.5 s starts it after 0.2 s; hiding at 0.1 s is clamped to an immediate start.
void MatchEffectsManager::ActivateTeleportOriginEffect(const glm::vec3& position, float timeToHidePlayer) {
    StartRoutine(ShowEffectLater(_teleportOriginEffectTemplate, position,
                                 std::max(0.0f, timeToHidePlayer - _teleportOriginFlashPoint)));
}

// Timed like the origin effect, but a lead that is too short skips the effect instead of clamping.
// With a flash point of 0.4 s, showing at 1.0 s waits 0.6 s, while showing at 0.2 s only logs a
// warning.
void MatchEffectsManager::ActivateTeleportDestinationEffect(const glm::vec3& position, float timeToShowPlayer) {
    const float delay = timeToShowPlayer - _teleportDestinationFlashPoint;
    if (delay < 0.0f) {
        Engine::Log::Warning("to play the effect properly time cannot be below 0");
        return;
    }
    StartRoutine(ShowEffectLater(_teleportDestinationEffectTemplate, position, delay));
}

// Arguments are taken by value because the routine outlives its caller's variables. The effect is
// created and placed before the wait, then kept asleep until its moment.
Engine::Routine MatchEffectsManager::ShowEffectLater(std::string templateName, glm::vec3 position, float delay) {
    if (templateName.empty() || !Engine::SceneManager::HasTemplate(templateName)) co_return;
    Engine::GameObject* effect = Engine::SceneManager::Instantiate(templateName);
    effect->GetTransform().SetPosition(position);
    effect->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    effect->SetActive(false);
    // The effect may be destroyed during the wait, so it is reached through a handle afterwards.
    Engine::Handle<Engine::GameObject> handle(effect);
    co_await Engine::WaitForSeconds{delay};
    if (Engine::GameObject* alive = handle.Get()) alive->SetActive(true);
}

Engine::Routine MatchEffectsManager::JumpCameraLater(glm::vec3 position, float delay) {
    co_await Engine::WaitForSeconds{delay};
    // Looked up after the wait, since the match or its camera may have changed meanwhile.
    Match::MatchManager* manager = Match::MatchManager::Current();
    auto* camera = manager ? dynamic_cast<Match::MatchCameraManager*>(manager->MatchCamera()) : nullptr;
    if (!camera) camera = dynamic_cast<Match::MatchCameraManager*>(Match::IMatchCameraManager::Instance());
    if (camera) camera->JumpTo(position, true, true);
}

// Keeps the list in ascending order of destroy time, with a new record going before those of equal
// time. Adding 5 to 3, 5, 8 puts it at index 1.
void MatchEffectsManager::AddGenericTimedEffect(Engine::GameObject& effect, float timeToDestroy) {
    GenericTimedEffectData record{Engine::Time::GameTime() + timeToDestroy, Engine::Handle<Engine::GameObject>(&effect)};
    auto at = std::find_if(_genericTimedEffects.begin(), _genericTimedEffects.end(),
                           [&](const GenericTimedEffectData& d) { return d.DestroyTime >= record.DestroyTime; });
    _genericTimedEffects.insert(at, std::move(record));
}

void MatchEffectsManager::Update() {
    const double now = Engine::Time::GameTime();
    // Walks backwards so that erasing a record doesn't shift those still to be visited. A record
    // whose effect is already gone is simply dropped.
    for (size_t i = _genericTimedEffects.size(); i-- > 0;) {
        if (_genericTimedEffects[i].DestroyTime > now) continue;
        if (Engine::GameObject* effect = _genericTimedEffects[i].Effect.Get()) Engine::Destroy(effect);
        _genericTimedEffects.erase(_genericTimedEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void MatchEffectsManager::OnDestroy() {
    // Unregisters only if still the installed one, so a newer scene's manager is left in place.
    if (Match::IMatchEffectsManager::Instance() == this) Match::IMatchEffectsManager::Install(nullptr);
    if (Match::MatchManager* manager = Match::MatchManager::Current(); manager && manager->MatchEffectsManager() == this)
        manager->SetMatchEffectsManager(nullptr);
    StopLowHPSound();
    // Effects still waiting for their time end with the manager, as nothing else would run their
    // timers.
    for (GenericTimedEffectData& record : _genericTimedEffects)
        if (Engine::GameObject* effect = record.Effect.Get()) Engine::Destroy(effect);
    _genericTimedEffects.clear();
}

}  // namespace Ruvo::Effects
