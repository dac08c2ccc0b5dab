#pragma once
// Puts the account's services behind the seams the shell, the match's client side, the
// players and the account manager call: the current character and its skin, the match's skins,
// the level economy load, the play-again flag, the tutorial count, the roads and the skins the
// account manager drives, and the skins' assets component for content templates (the account's
// name and character levels come with InstallAccountCore).
// The client installs both at program start (idempotent); the dedicated server does not.
namespace Ruvo::Account {

void InstallAccountServices();

}  // namespace Ruvo::Account
