#pragma once
// The shared work of the animation-driven clip players: one own audio source per clip record
// (with the record's clip and pitch, never playing by itself), and playing or stopping a set
// of records.
//
// The records' clips are played as interface sounds through the sound manager, on its pooled
// sources at pitch 1; the own sources only carry clip and pitch, so a record's Pitch is not
// heard and stopping the own sources cuts nothing started through the manager. This keeps the
// interface-sound pool and the sound-effects setting in charge of every screen sound.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"

namespace Engine {
class Transform;
}

namespace Ruvo::Sounds {

class AnimationSoundHelper {
public:
    struct AudioClipData {
        Engine::Audio::AudioClipPtr AudioClip;
        // Seconds from the animation event to the sound.
        float Delay = 0.0f;
        float Pitch = 1.0f;
        // The record's own source, filled at start.
        Engine::Handle<Engine::Audio::AudioSource> AudioSource;
    };

    // One child object of `container` per record, with an audio source of the record's clip
    // and pitch.
    static void CreateAudioSource(std::vector<AudioClipData>& clipDatas, Engine::Transform& container);
    // Each record's clip as an interface sound after its delay, in order.
    static void ClipDataToPlay(const std::vector<AudioClipData>& clipDatas);
    // Stops the records' own sources that are playing.
    static void ClipDatasToStop(const std::vector<AudioClipData>& clipDatas);
};

}  // namespace Ruvo::Sounds
