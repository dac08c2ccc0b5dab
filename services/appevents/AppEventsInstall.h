#pragma once
// The client's social app events and install attribution: both persistent components, made
// once for the run (idempotent). The attribution library starts at the script's first update;
// the social network's waits for the start-up chain (FacebookManager::InitializeWhenCreated).
namespace Ruvo::AppEvents {

void InstallAppEvents();

}  // namespace Ruvo::AppEvents
