#pragma once
// On a presenting process, a friendly player (the local player, or in team matches one of its
// team) makes the grass tiles around it see-through: every other fixed step it touches each
// tile within its radius that no vision blocker hides from it. An enemy hidden in grass reveals
// nothing; on the authority alone the handler switches itself off.
#include <cstdint>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class Player;

class FadeSurroundingGrassHandler : public Engine::Component {
public:
    float Radius = 1.0f;
    bool _fadeEvenIfOutsideGrass = true;

    void Bind(Player& player) { _player = &player; }
    bool Active() const { return _active; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // Decides once the client's match assets are loaded whether this player fades grass.
    void ResolveFriendliness();
    void TouchSurroundingGrass();

    Player* _player = nullptr;
    bool _active = false;
    bool _resolved = false;
    uint64_t _fixedSteps = 0;
};

}  // namespace Ruvo::Match
