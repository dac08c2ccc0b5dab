#pragma once
// The game-services sign-in behind the settings screen's hooks (SettingsSignInHooks). Client
// only; idempotent.
namespace Ruvo::Google {

void InstallSettingsSignIn();

}  // namespace Ruvo::Google
