#pragma once
// The parts of a player entity that the fire and animation side provides: the weapon controller
// and the animator. Player calls them through these interfaces; an entity without them (a
// headless test, a bare authority entity) skips the calls.
#include <string>

namespace Ruvo::Data {
class RuvanData;
}

namespace Ruvo::Match {

class WeaponData;

class IPlayerWeaponController {
public:
    virtual ~IPlayerWeaponController() = default;
    virtual void Initialize(const WeaponData* weapon, int clipSize, float reloadTime) = 0;
    // At respawn: a full clip and the reload time reset.
    virtual void AuthorityRefillClip() = 0;
    // The weapon can fire that shot now.
    virtual bool CanFireRegularShot() const = 0;
    virtual bool CanFireSuperShot() const = 0;
};

class IPlayerAnimator {
public:
    virtual ~IPlayerAnimator() = default;
    virtual void SetCharacter(const std::string& ruvanId) = 0;
    virtual void SetWeapon(const WeaponData* weapon, const Data::RuvanData& character) = 0;
};

}  // namespace Ruvo::Match
