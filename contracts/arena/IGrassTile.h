#pragma once
// A grass tile as the players' grass fading touches it (the arena's Grass implements it).
namespace Ruvo::Match {

class IGrassTile {
public:
    virtual ~IGrassTile() = default;
    // A friendly player stands at `distanceFactor` (distance / the toucher's radius) from the
    // tile: it turns see-through for a moment, the nearer the more.
    virtual void Touch(float distanceFactor) = 0;
};

}  // namespace Ruvo::Match
