#pragma once
// The account, party, tournament, skin, stand and rewarded-video operations behind the score
// screen's hooks (ScoreScreenHooks), and the lobby navigation its results flow uses. Client only;
// idempotent.
namespace Ruvo::App {

void InstallScoreScreenServices();

}  // namespace Ruvo::App
