#pragma once
// What the kill feed tells the match camera while the local player spectates: who died and who
// killed (match player ids; 0 for no killer), so that the camera can pick whom to follow next.
// The presentation's camera implements it beside IMatchSpectateCamera.
namespace Ruvo::Match {

class IMatchSpectateTargets {
public:
    virtual ~IMatchSpectateTargets() = default;
    virtual void PlayerWasKilled(int deadPlayerId, int killerPlayerId) = 0;
};

}  // namespace Ruvo::Match
