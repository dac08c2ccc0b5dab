#pragma once
// What the sound manager reads of the running match. The match core installs its
// implementation with SoundManager::SetMatchContext; without one no match is running, so no
// positional sound plays.
#include <string>

#include <glm/vec3.hpp>

class ISoundMatchContext {
public:
    virtual ~ISoundMatchContext() = default;
    // A match runs here, its processor is ready, the local player is attached and every client
    // asset of the processor is loaded.
    virtual bool AllClientBasicAssetsLoaded() const = 0;
    // The current match type processor has an arena.
    virtual bool HasArena() const = 0;
    // The arena locks the match camera on both its X and its Z axis.
    virtual bool IsCameraLockedOnXAndZ() const = 0;
    // The world position of the match camera's container.
    virtual glm::vec3 CameraContainerPosition() const = 0;
    // The running match type's id ("practice", "training", ...).
    virtual std::string MatchTypeId() const = 0;
    // Alive players not marked as NPC.
    virtual int AliveRegularPlayersCount() const = 0;
    virtual bool IsRespawnMatch() const = 0;
};
