/*
 * Gives clip records their own sources and plays or stops whole sets. Stopping finds nothing until
 * CreateAudioSource has filled the records, while playing works without it by falling back to the
 * record's clip.
 */
#include "foundation/game/sound/AnimationSoundHelper.h"

#include "engine/core/Object.h"
#include "foundation/game/sound/SoundManager.h"

namespace Ruvo::Sounds {

void AnimationSoundHelper::CreateAudioSource(std::vector<AudioClipData>& clipDatas, Engine::Transform& container) {
    for (AudioClipData& data : clipDatas) {
        auto* object = Engine::GameObject::Create(data.AudioClip ? data.AudioClip->Name() : "AudioSource", &container.Owner());
        auto* source = object->AddComponent<Engine::Audio::AudioSource>();
        source->SetClip(data.AudioClip);
        source->SetPitch(data.Pitch);
        // A repeated call would point the records at new sources and leave the earlier objects
        // under the container.
        data.AudioSource = source;
    }
}

void AnimationSoundHelper::ClipDataToPlay(const std::vector<AudioClipData>& clipDatas) {
    for (const AudioClipData& data : clipDatas) {
        auto* source = data.AudioSource.Get();
        // The own source's present clip comes before the record's.
        SoundManager::Instance()->PlayUISfx(source ? source->Clip() : data.AudioClip, false, data.Delay);
    }
}

void AnimationSoundHelper::ClipDatasToStop(const std::vector<AudioClipData>& clipDatas) {
    for (const AudioClipData& data : clipDatas)
        if (auto* source = data.AudioSource.Get(); source && source->IsPlaying()) source->Stop();
}

}  // namespace Ruvo::Sounds
