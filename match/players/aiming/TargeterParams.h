#pragma once
// The shape values the player controller hands a targeter each frame while an aim
// joystick is held.
#include <glm/vec3.hpp>

namespace Ruvo::Match {

class DefaultTargeterParams {
public:
    virtual ~DefaultTargeterParams() = default;
    // The aim direction on the ground.
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    // The reach of the shot.
    float Distance = 0.0f;
    bool IsReadyToFireAny = false;
    bool IsSuper = false;
    // The shot passes destructible obstacles.
    bool IsPassthrough = false;
};

class RectangleTargeterParams : public DefaultTargeterParams {
public:
    float Width = 0.0f;
};

class CircleTargeterParams : public DefaultTargeterParams {
public:
    float SpreadAngle = 0.0f;  // degrees
    float DeviationUnits = 0.0f;
};

class GrenadeTargeterParams : public DefaultTargeterParams {
public:
    float AOERadius = 0.0f;
};

class BounceTargeterParams : public DefaultTargeterParams {
public:
    float Width = 0.0f;
    float BounceDistanceAddon = 0.0f;
    float Volume = 0.0f;
};

}  // namespace Ruvo::Match
