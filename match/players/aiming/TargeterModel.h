/*
 * Declares a component that holds, for each targeter, a scene object to switch and a script to
 * feed, and that turns them all through its own transform. Callers use one setter per targeter
 * kind and DisableTargeters to hide them again.
 */
#pragma once
// The local player's four ground targeters and its movement marker; the player controller
// switches them every frame while an aim joystick is held.
#include "engine/core/Object.h"

namespace Ruvo::Match {

// Forward declarations are enough because the header uses these types only through pointers and
// references.
class RectangleTargeter;
class CircleTargeter;
class GrenadeTargeter;
class BounceTargeter;
class DefaultTargeterParams;
class RectangleTargeterParams;
class CircleTargeterParams;
class GrenadeTargeterParams;
class BounceTargeterParams;

class TargeterModel : public Engine::Component {
public:
    // Each object pairs with the script below it. The pointers start null and are set from
    // outside; the methods check them before use and never delete them.
    Engine::GameObject* _rectangleTargeterSceneObject = nullptr;
    RectangleTargeter* _rectangularTargeterScript = nullptr;
    Engine::GameObject* _circleTargeterSceneObject = nullptr;
    CircleTargeter* _circularTargeterScript = nullptr;
    Engine::GameObject* _grenadeTargeterSceneObject = nullptr;
    GrenadeTargeter* _grenadeTargeterScript = nullptr;
    Engine::GameObject* _bounceTargeterSceneObject = nullptr;
    BounceTargeter* _bounceTargeterScript = nullptr;
    Engine::GameObject* _movementIndicatorSceneObject = nullptr;

    void Start() override;

    void SetRectangleTargeter(const RectangleTargeterParams& params);
    void SetCircleTargeter(const CircleTargeterParams& params);
    void SetGrenadeTargeter(const GrenadeTargeterParams& params);
    void SetBounceTargeter(const BounceTargeterParams& params);
    void DisableTargeters();
    bool IsVisible() const;
    void SetMovementDirectionIndication(bool isActive, float angle);

private:
    // Takes the common base of the parameters, so all four setters can share it.
    void Face(const DefaultTargeterParams& params);
};

}  // namespace Ruvo::Match
