/*
 * Binds the seven score-screen states to the shared state player and lets callers silence the last
 * state's own sources.
 */
#pragma once
// The score screen's sounds, driven by its animation events.
#include "foundation/game/sound/ScheduleEventClipPlayer.h"

namespace Ruvo::Sounds {

// Each value is the index of its clip list, repeated as a literal in the accessors: StarCard, 3,
// is reached through RuvoStarPanel and XpCard, 4, through XpPanel.
enum class ScoreScreenAnimationState {
    Rank = 0,
    CoinPanel = 1,
    BoxPanel = 2,
    StarCard = 3,
    XpCard = 4,
    BoxFillBarFull = 5,
    BoxLevelUp = 6,
};

class ScoreScreenScheduleEventClipPlayer
    : public ScheduleEventClipPlayer<ScoreScreenAnimationState, 7, ScoreScreenAnimationState::CoinPanel> {
public:
    ClipDatas& RankClips() { return _clipDatas[0]; }
    ClipDatas& CoinPanel() { return _clipDatas[1]; }
    ClipDatas& BoxPanel() { return _clipDatas[2]; }
    ClipDatas& RuvoStarPanel() { return _clipDatas[3]; }
    ClipDatas& XpPanel() { return _clipDatas[4]; }
    ClipDatas& BoxFillBarFull() { return _clipDatas[5]; }
    ClipDatas& BoxLevelUp() { return _clipDatas[6]; }

    void StopLastSounds() { StopLastStateSounds(); }
};

}  // namespace Ruvo::Sounds
