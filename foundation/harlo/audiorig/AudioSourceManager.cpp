/*
 * Ties one engine source to at most one handle at a time. Play creates the handle, and Stop,
 * Update and OnDestroy end it through ExpireCurrent; the current handle is the only mark of being
 * busy. If the engine source is gone, Play still returns a handle, which the next Update expires.
 */
#include "foundation/harlo/audiorig/AudioSourceManager.h"

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"

namespace Harlo::AudioRig {

void AudioSourceManager::Initialize(Engine::Audio::AudioSource* audioSource, AudioPlayer* audioPlayer) {
    _audioSource = audioSource;
    _audioPlayer = audioPlayer;
}

std::shared_ptr<AudioPlayControlPromise> AudioSourceManager::Play(Engine::Audio::AudioClipPtr clip, float volume,
                                                                  bool loop, float spatial) {
    // Replacing a current handle would leave the old one active and able to control the new sound.
    if (_currentPromise) throw std::logic_error("Already playing");
    auto* source = _audioSource.Get();
    // The source is reused, so a pitch set for the previous sound would otherwise carry over.
    if (source) source->SetPitch(1.0f);
    _currentPromise = std::make_shared<AudioPlayControlPromise>(*this);
    auto handle = _currentPromise;
    if (source) {
        source->SetClip(std::move(clip));
        source->SetSpatialBlend(spatial);
    }
    // Set before the source starts, so the sound begins at its proper level.
    SetVolume(volume);
    if (source) {
        source->SetLoop(loop);
        source->Play();
    }
    return handle;
}

void AudioSourceManager::Stop(const IAudioPlayControlPromise* requestingControlPromise) {
    // Compared by identity, so a handle left from an earlier sound cannot stop the one playing
    // now.
    if (!_currentPromise || requestingControlPromise != _currentPromise.get()) {
        Engine::Log::Error("Requesting audio controller has expired");
        return;
    }
    // Stopped before expiring: callbacks run by ExpireCurrent may start a new sound here, which a
    // later stop would cut off.
    if (auto* source = _audioSource.Get()) source->Stop();
    ExpireCurrent();
}

void AudioSourceManager::PlaceAt(const glm::vec3& worldPosition) {
    if (auto* source = _audioSource.Get()) source->GetGameObject().GetTransform().SetPosition(worldPosition);
}

void AudioSourceManager::SetVolume(float volume) {
    _volume = volume;
    ApplyVolume();
}

float AudioSourceManager::Pitch() const {
    auto* source = _audioSource.Get();
    return source ? source->Pitch() : 1.0f;
}

void AudioSourceManager::SetPitch(float pitch) {
    if (auto* source = _audioSource.Get()) source->SetPitch(pitch);
}

float AudioSourceManager::SpatialBlend() const {
    auto* source = _audioSource.Get();
    return source ? source->SpatialBlend() : 0.0f;
}

void AudioSourceManager::SetSpatialBlend(float blend) {
    if (auto* source = _audioSource.Get()) source->SetSpatialBlend(blend);
}

void AudioSourceManager::ApplyVolume() {
    auto* source = _audioSource.Get();
    if (!source) return;
    auto* player = _audioPlayer.Get();
    // With a master volume of 0.5 and an own volume of 0.8 the source gets 0.4. Without a player
    // the master counts as 1.
    source->SetVolume((player ? player->MasterVolume() : 1.0f) * _volume);
}

void AudioSourceManager::Update() {
    if (!_currentPromise) return;
    auto* source = _audioSource.Get();
    // The natural end of a sound is found by polling here, so its handle resolves on the first
    // Update after the source falls silent.
    if (!source || !source->IsPlaying()) {
        ExpireCurrent();
        return;
    }
    auto* player = _audioPlayer.Get();
    // Play already applies the current master volume, so a revision that moved while idle costs
    // just one repeated assignment.
    if (player && player->MasterVolumeRevision() != _lastMasterVolumeRevision) {
        _lastMasterVolumeRevision = player->MasterVolumeRevision();
        ApplyVolume();
    }
}

void AudioSourceManager::OnDestroy() { ExpireCurrent(); }

// The local handle keeps the promise object alive while its callbacks run. Without a current
// handle nothing happens.
void AudioSourceManager::ExpireCurrent() {
    // The source is free before the callbacks run, so they may play on it again.
    auto handle = std::move(_currentPromise);
    _currentPromise.reset();
    if (handle) handle->ExpireAndResolve();
}

}  // namespace Harlo::AudioRig
