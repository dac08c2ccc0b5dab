#pragma once
// What the match hub reads of a player entity (the player entity implements it).
namespace Ruvo::Match {

class IMatchPlayer {
public:
    virtual ~IMatchPlayer() = default;
    // The replicated team id; -1 while the entity is not attached.
    virtual int TeamId() const = 0;
    // The entity is attached to the network session.
    virtual bool IsAttached() const = 0;
};

}  // namespace Ruvo::Match
