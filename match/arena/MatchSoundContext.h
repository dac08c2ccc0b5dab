#pragma once
// What the sound manager reads of the running match (the match manager, its processor and
// arena, the camera and the players), and the client's install of the match's sound hooks.
#include "foundation/game/sound/ISoundMatchContext.h"

namespace Ruvo::Match {

class MatchSoundContext final : public ISoundMatchContext {
public:
    bool AllClientBasicAssetsLoaded() const override;
    bool HasArena() const override;
    bool IsCameraLockedOnXAndZ() const override;
    glm::vec3 CameraContainerPosition() const override;
    std::string MatchTypeId() const override;
    int AliveRegularPlayersCount() const override;
    bool IsRespawnMatch() const override;
};

// Gives the sound manager this context and has a player's death reach it
// (MatchClientHooks::PlayerDied). Idempotent; the dedicated server never calls it.
void InstallMatchSounds();

}  // namespace Ruvo::Match
