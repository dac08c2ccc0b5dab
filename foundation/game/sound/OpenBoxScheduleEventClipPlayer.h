/*
 * Binds the five box states to the shared state player and names each state's clip list.
 */
#pragma once
// The box-opening screen's sounds, driven by its animation events.
#include "foundation/game/sound/ScheduleEventClipPlayer.h"

namespace Ruvo::Sounds {

// The values index the clip lists and the accessors repeat them as literals, so a new or moved
// state also changes the accessors and the count.
enum class BoxAnimationState { OpenBox = 0, BoxSpawn = 1, Eject = 2, Idle = 3, BoxDisappear = 4 };

class OpenBoxScheduleEventClipPlayer
    : public ScheduleEventClipPlayer<BoxAnimationState, 5, BoxAnimationState::BoxSpawn> {
public:
    ClipDatas& OnOpenBox() { return _clipDatas[0]; }
    ClipDatas& OnBoxSpawn() { return _clipDatas[1]; }
    ClipDatas& OnEject() { return _clipDatas[2]; }
    ClipDatas& OnIdle() { return _clipDatas[3]; }
    ClipDatas& OnBoxDisappear() { return _clipDatas[4]; }

private:
    void StopLastBoxAnimationStateSounds() { StopLastStateSounds(); }
};

}  // namespace Ruvo::Sounds
