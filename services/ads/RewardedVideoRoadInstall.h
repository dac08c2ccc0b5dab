#pragma once
// The client's rewarded-video road pop-up: its milestone template, the builder that makes the
// pop-up in the lobby scene on its first opening, and the lobby menu's road hooks.
#include "engine/core/Object.h"

namespace Ruvo::Ads {

class RewardedVideoRoadUIManager;

// Idempotent: the template and the lobby hooks.
void InstallRewardedVideoRoadUI();
// The pop-up (closed) under `parent`, or as a root object of the active scene.
RewardedVideoRoadUIManager* BuildRewardedVideoRoadPopup(Engine::GameObject* parent = nullptr);

}  // namespace Ruvo::Ads
