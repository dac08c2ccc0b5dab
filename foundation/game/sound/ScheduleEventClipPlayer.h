#pragma once
// The common body of the animation-driven clip players: one array of clip records per
// animation state; PlayClipDatas(state), called by animation events, stops the own sources of
// the last state and plays the new state's clips as interface sounds. A state outside the
// enumeration selects the state-0 array.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/game/sound/AnimationSoundHelper.h"

namespace Ruvo::Sounds {

inline constexpr const char* AUDIO_SOURCE_CONTAINER_NAME = "Audio Source Container";

template <class State, size_t StateCount, State InitialState>
class ScheduleEventClipPlayer : public Engine::Component {
public:
    using ClipDatas = std::vector<AnimationSoundHelper::AudioClipData>;

    std::vector<AnimationSoundHelper::AudioClipData>& GetAudioClipDataFromState(State state) {
        const auto index = static_cast<size_t>(state);
        return _clipDatas[index < StateCount ? index : 0];
    }

    void PlayClipDatas(State state) {
        AnimationSoundHelper::ClipDatasToStop(GetAudioClipDataFromState(_lastState));
        _lastState = state;
        AnimationSoundHelper::ClipDataToPlay(GetAudioClipDataFromState(state));
    }

    State LastState() const { return _lastState; }
    Engine::GameObject* AudioSourceContainer() const { return _audioSourceContainer.Get(); }

    void Start() override {
        _lastState = InitialState;
        auto* container = Engine::GameObject::Create(AUDIO_SOURCE_CONTAINER_NAME, &GetGameObject());
        _audioSourceContainer = container;
        for (ClipDatas& datas : _clipDatas) AnimationSoundHelper::CreateAudioSource(datas, container->GetTransform());
    }

    void OnDestroy() override {
        if (auto* container = _audioSourceContainer.Get()) Engine::Destroy(container);
    }

protected:
    void StopLastStateSounds() { AnimationSoundHelper::ClipDatasToStop(GetAudioClipDataFromState(_lastState)); }

    std::array<ClipDatas, StateCount> _clipDatas;
    State _lastState = InitialState;
    Engine::Handle<Engine::GameObject> _audioSourceContainer;
};

}  // namespace Ruvo::Sounds
