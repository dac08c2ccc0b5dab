#pragma once
// The after-match screens as code-built scenes: "MatchScoreScreen" and
// "TournamentMatchScoreScreen", each one canvas with the score screen, its animator, its panels
// and buttons, the character stands and the party's play-again panel.
#include "engine/core/Object.h"
#include "match/client/score/MatchScoreScreenManager.h"

namespace Ruvo::Match::Score {

// Builds one score screen under a new root object (left active); returns its manager.
MatchScoreScreenManager* BuildScoreScreen(SceneContext context);

// Registers both scenes with their builders, and the flying-resources templates. Idempotent;
// client only.
void InstallScoreScreens();

}  // namespace Ruvo::Match::Score
