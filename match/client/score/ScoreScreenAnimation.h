#pragma once
// The score screen's animation controllers, one for ordinary matches and one for tournament
// matches. Each "Step" value plays the panel it stands for once; every panel's clip calls its
// completion handler at its end (a named animation event). Both sequences show every panel once
// and end at step 4:
//   ordinary:   Start → base (→1) → coins or place only (→2) → box bar (→3) → stars → xp (→4)
//   tournament: Start → base (→2) → box (→3) → stars (→1) → coins (→5) → xp (→4)
// The team view leaves with "TeamsOut" (its end calls ContinueToScoreScreenComplete); "BoxBarFull"
// plays the box's full clip (its end calls OnBoxPanelBarFullComplete); "BoxLevelUp" and
// "PersonalImmediate" play their clips.
#include <memory>

#include "engine/animation/AnimatorController.h"

namespace Ruvo::Match::Score {

struct ScoreScreenClipLengths {
    float BaseElements = 0.5f;
    float Panel = 0.5f;
    float TeamsOut = 0.5f;
    float BoxBarFull = 0.3f;
    float BoxLevelUp = 0.3f;
};

std::shared_ptr<const Engine::AnimatorController> MakeScoreScreenController(bool isTournament,
                                                                           const ScoreScreenClipLengths& lengths = {});

}  // namespace Ruvo::Match::Score
