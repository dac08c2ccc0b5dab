#pragma once
// Puts the match's overlay and heads-up displays into a process that shows matches: registers
// their templates, names the overlay template on every match scene's manager, puts a display on
// every player and territory turret built there, and hands local play's kills to the kill feed.
// Idempotent, and safe to run again after another owner replaced one of those hooks; the
// dedicated server never calls it.
namespace Ruvo::Match {

void InstallMatchClientUI();

}  // namespace Ruvo::Match
