/*
 * Routes sound requests to pooled players and picks the music from match, scene and ad events.
 * Awake registers a single manager, and CreateWithPlayers adds the pools without which its plays
 * stay silent. Positional sounds and survivor counts depend on the match context, which is kept
 * outside the manager and read anew on each use. Music requests pass through BeginMusic, which
 * remembers the wanted type even when the setting keeps it from starting.
 */
#include "foundation/game/sound/SoundManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "foundation/game/AccountSettings.h"
#include "foundation/game/ProcessRole.h"
#include "contracts/ads/IronSourceManagerEvents.h"

using Harlo::AudioRig::AudioControl;
using Ruvo::Settings::AccountSettings;
using Ruvo::Sounds::RuvoMusicType;

namespace {

// Replays the request with delay 0, which takes the immediate path and so is not scheduled again.
// The manager is looked up after the wait because it may be gone by then; the sound is then
// dropped.
Engine::Routine PlayDelayed(Engine::Handle<SoundManager> manager, Engine::Audio::AudioClipPtr clip, bool loop, float delay) {
    co_await Engine::WaitForSeconds{delay};
    if (SoundManager* m = manager.Get()) m->PlayUISfx(std::move(clip), loop, 0.0f);
}

}  // namespace

SoundManager* SoundManager::Instance() {
    if (SoundManager* existing = _instance.Get()) return existing;
    // The new manager is not stored here: its Awake does the registering, or requests its
    // destruction on a dedicated server.
    return Engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
}

SoundManager* SoundManager::CreateWithPlayers() {
    if (ProcessRole::IsDedicatedServer()) return nullptr;
    SoundManager* manager = Instance();
    const auto make = [manager](const char* name, int sources) {
        auto* go = Engine::GameObject::Create(name, &manager->GetGameObject());
        // Kept inactive until sourceCount and isMain are set, so that activation finds the final
        // values.
        go->SetActive(false);
        auto* player = go->AddComponent<Harlo::AudioRig::AudioPlayer>();
        player->sourceCount = sources;
        player->isMain = false;
        go->SetActive(true);
        return player;
    };
    // Each pool is tested by itself, so a manager that has only some of them gains just the
    // missing ones.
    if (!manager->uiSfxAudioPlayer.Get()) manager->uiSfxAudioPlayer = make("UI", 5);
    if (!manager->environmentSfxAudioPlayer.Get()) manager->environmentSfxAudioPlayer = make("Environment", 10);
    if (!manager->highPriorityEnvironmentSfxAudioPlayer.Get())
        manager->highPriorityEnvironmentSfxAudioPlayer = make("HighPriority", 3);
    return manager;
}

std::shared_ptr<const ISoundMatchContext>& SoundManager::MatchContextSlot() {
    // Created on first use, so a context can be installed before any manager exists and outlasts a
    // destroyed one.
    static std::shared_ptr<const ISoundMatchContext> context;
    return context;
}

void SoundManager::SetMatchContext(std::shared_ptr<const ISoundMatchContext> context) {
    MatchContextSlot() = std::move(context);
}

void SoundManager::Awake() {
    if (ProcessRole::IsDedicatedServer()) {
        Engine::Log::Info("Destroying SoundManager");
        Engine::Destroy(&GetGameObject());
        return;
    }
    // A duplicate leaves before it subscribes, so ad events are handled once and the first manager
    // stays registered.
    if (SoundManager* existing = _instance.Get(); existing && existing != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    // The callbacks capture this manager, so OnDestroy has to remove them by the ids kept here.
    _videoOpenedSubscription = Ruvo::Ads::IronSourceManagerEvents::OnRewardedVideoOpened.Add([this] { OnRewardedVideoOpened(); });
    _videoClosedSubscription = Ruvo::Ads::IronSourceManagerEvents::OnRewardedVideoClosed.Add([this] { OnRewardedVideoClosed(); });
}

void SoundManager::OnDestroy() {
    // A rejected duplicate holds no subscriptions and must not clear the handle of the registered
    // manager.
    if (_instance.Get() != this) return;
    Ruvo::Ads::IronSourceManagerEvents::OnRewardedVideoOpened.Remove(_videoOpenedSubscription);
    Ruvo::Ads::IronSourceManagerEvents::OnRewardedVideoClosed.Remove(_videoClosedSubscription);
    _instance.Reset();
}

void SoundManager::Update() {
    const float sfx = AccountSettings::SoundEffects().Value() ? 1.0f : 0.0f;
    for (auto* player : {uiSfxAudioPlayer.Get(), environmentSfxAudioPlayer.Get(), highPriorityEnvironmentSfxAudioPlayer.Get()})
        if (player) player->SetMasterVolume(sfx);
}

AudioControl SoundManager::PlayUISfx(Engine::Audio::AudioClipPtr audioClip, bool loop, float delay, Engine::Component* owner) {
    if (delay > 0.0f) {
        Engine::Component* host = owner ? owner : this;
        // Pool and clip are checked only after the wait, so a delayed sound can still come to
        // nothing.
        host->StartRoutine(PlayDelayed(Engine::Handle<SoundManager>(this), std::move(audioClip), loop, delay));
        return nullptr;
    }
    // A missing clip has nothing to play: no handle, as for a busy pool.
    auto* player = uiSfxAudioPlayer.Get();
    if (!player || !audioClip) return nullptr;
    return player->Play(std::move(audioClip), 1.0f, loop, 0.0f);
}

// In this order: nothing before the match's client assets are loaded; a missing arena is
// logged; an arena that locks the camera on both axes puts every sound at the camera; a sound
// farther from the camera on the ground plane than the limit (or without a clip) is dropped;
// a High sound that finds the positional pool busy takes the high-priority pool; with sound
// effects off a sound still starts, at own volume 0, and stays silent.
AudioControl SoundManager::PlayEnvironmentSfx(Engine::Audio::AudioClipPtr audioClip, const glm::vec3& position,
                                              PlayPriority priority) {
    const ISoundMatchContext* match = MatchContext();
    if (!match || !match->AllClientBasicAssetsLoaded()) return nullptr;
    if (!match->HasArena()) {
        Engine::Log::Warning("Arena was null during environment sfx play");
        return nullptr;
    }
    const glm::vec3 camera = match->CameraContainerPosition();
    // With a locked camera the distance below becomes 0, so the range limit drops nothing.
    const glm::vec3 at = match->IsCameraLockedOnXAndZ() ? camera : position;
    // Height is ignored. Offsets of 12 in x and 16 in z give 20, which still plays at the default
    // limit of 20; 12 and 17 give about 20.8 and are dropped.
    const float flatDistance = std::hypot(at.x - camera.x, at.z - camera.z);
    if (flatDistance > maxEnvironmentCameraDistanceToPlaySounds || !audioClip) return nullptr;

    AudioControl control;
    // The clip is copied, not moved, because the second attempt may need it. A missing positional
    // player also leaves the control empty and sends a High sound on.
    if (auto* player = environmentSfxAudioPlayer.Get()) control = player->Play(audioClip, at);
    if (!control && priority == PlayPriority::High)
        if (auto* player = highPriorityEnvironmentSfxAudioPlayer.Get()) control = player->Play(audioClip, at);
    if (control && !AccountSettings::SoundEffects().Value()) control->SetVolume(0.0f);
    return control;
}

void SoundManager::EndMusic() {
    // With the setting off, a track already held runs on, muted by the music player's master
    // volume.
    if (!AccountSettings::Music().Value()) return;
    if (auto* music = musicPlayer.Get()) music->EndMusic();
}

void SoundManager::EndMusicImmediate() {
    if (!AccountSettings::Music().Value()) return;
    if (auto* music = musicPlayer.Get()) music->EndMusicImmediate();
}

void SoundManager::BeginMusic(RuvoMusicType type) {
    // Recorded before the setting is checked, so the survivor logic knows the wanted type even
    // while music is off.
    _lastMusicType = type;
    if (!AccountSettings::Music().Value()) return;
    if (auto* music = musicPlayer.Get()) music->BeginMusic(type);
}

// The music never goes back from intense to regular within a match.
void SoundManager::HandleSoundWhenAnyPlayerDied() {
    const ISoundMatchContext* match = MatchContext();
    if (!match || match->IsRespawnMatch()) return;
    // Also keeps further deaths from restarting the intense track.
    if (_lastMusicType == RuvoMusicType::MatchIntense) return;
    // With 3 regular players left the track stays; at 2 it turns intense, except in training.
    if (match->AliveRegularPlayersCount() <= 2 && match->MatchTypeId() != "training") BeginMusic(RuvoMusicType::MatchIntense);
}

void SoundManager::OnMatchStartApproved(const std::string&, bool, bool) {
    // Goes straight to the music player, so a held track is released even with the setting off;
    // the last type is kept.
    if (auto* music = musicPlayer.Get()) music->EndMusic();
}

void SoundManager::OnMatchEnded(const ClientMatchResultsResponse&, bool, bool) { BeginMusic(RuvoMusicType::Lobby); }

void SoundManager::OnEnteredMatch() {
    const ISoundMatchContext* match = MatchContext();
    const std::string type = match ? match->MatchTypeId() : std::string();
    const int alive = match ? match->AliveRegularPlayersCount() : 0;
    // Practice and training start regular at any count, while another type with 2 alive starts
    // intense at once. Without a context the count is 0 and the choice is intense. A regular start
    // also resets the last type, so deaths in this match can bring in the intense track.
    const bool regular = type == "practice" || alive > 2 || type == "training";
    BeginMusic(regular ? RuvoMusicType::MatchRegular : RuvoMusicType::MatchIntense);
}

void SoundManager::OnSceneChanged(const std::string& oldSceneName, const std::string&) {
    // A change that names an old scene leaves the music as it is.
    if (oldSceneName.empty()) BeginMusic(RuvoMusicType::Lobby);
}

// The flags remember what was on, so closing the ad does not enable what the player had off. The
// music setting itself stays on, which lets BeginMusic pass its check afterwards; the effects
// setting is switched off and later restored.
void SoundManager::OnRewardedVideoOpened() {
    if (AccountSettings::Music().Value()) {
        _reactivateMusicOnRewardedVideoEnded = true;
        EndMusic();
    }
    if (AccountSettings::SoundEffects().Value()) {
        _reactivateSFXOnRewardedVideoEnded = true;
        AccountSettings::SoundEffects().SetValue(false);
    }
}

void SoundManager::OnRewardedVideoClosed() {
    // The lobby track returns whichever track was playing before the ad.
    if (_reactivateMusicOnRewardedVideoEnded) BeginMusic(RuvoMusicType::Lobby);
    if (_reactivateSFXOnRewardedVideoEnded) AccountSettings::SoundEffects().SetValue(true);
    // Cleared so that a close without a new open changes nothing.
    _reactivateMusicOnRewardedVideoEnded = false;
    _reactivateSFXOnRewardedVideoEnded = false;
}
