/*
 * Moves the play position of each source it is given on by the frame's time, without producing
 * sound.
 */
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"

namespace Engine::Audio {

void NullAudioBackend::Update(const std::vector<AudioSource*>& sources, const AudioListener*,
                              double unscaledDeltaSeconds) {
    for (AudioSource* source : sources) source->AdvancePlayback(unscaledDeltaSeconds);
}

}  // namespace Engine::Audio
