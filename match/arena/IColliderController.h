#pragma once
// An arena object whose colliders the client colliders manager switches on near the local player.
namespace Ruvo::Match {

class IColliderController {
public:
    virtual ~IColliderController() = default;
    virtual void AllowCollidersActivation() = 0;
    virtual void DenyCollidersActivation() = 0;
};

}  // namespace Ruvo::Match
