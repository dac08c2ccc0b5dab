/*
 * Ties the component's lifecycle to AudioSystem's listener list: enabling registers it, while
 * disabling, OnDestroy and the destructor each unregister it, so one listener may be unregistered
 * repeatedly.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace Engine::Audio {

AudioListener::~AudioListener() { AudioSystem::UnregisterListener(this); }
AudioListener* AudioListener::Active() { return AudioSystem::ActiveListener(); }
void AudioListener::OnEnable() { AudioSystem::RegisterListener(this); }
void AudioListener::OnDisable() { AudioSystem::UnregisterListener(this); }
void AudioListener::OnDestroy() { AudioSystem::UnregisterListener(this); }

}  // namespace Engine::Audio
