/*
 * Switches the ground targeters on and off, passes the parameters to their scripts and turns the
 * whole object toward the aim. The four setters work alike: activate the scene object, set the
 * script's parameters, then face the direction. None of them hides the other targeters, so
 * changing from one kind to another needs DisableTargeters first.
 */
#include "match/players/aiming/TargeterModel.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "match/players/aiming/BounceTargeter.h"
#include "match/players/aiming/CircleTargeter.h"
#include "match/players/aiming/GrenadeTargeter.h"
#include "match/players/aiming/RectangleTargeter.h"
#include "match/players/aiming/TargeterParams.h"

namespace Ruvo::Match {

void TargeterModel::Start() {
    if (_movementIndicatorSceneObject) _movementIndicatorSceneObject->SetActive(false);
}

void TargeterModel::Face(const DefaultTargeterParams& params) {
    glm::vec3 d = params.Direction;
    d.y = 0.0f;
    // An almost zero direction keeps the last rotation; normalising it would yield invalid
    // numbers.
    if (glm::length(d) < 1e-6f) return;
    GetTransform().SetRotation(Engine::Transform::LookRotation(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void TargeterModel::SetRectangleTargeter(const RectangleTargeterParams& params) {
    // Object and script are checked separately, so either may be unassigned and the model still
    // turns.
    if (_rectangleTargeterSceneObject) _rectangleTargeterSceneObject->SetActive(true);
    if (_rectangularTargeterScript) _rectangularTargeterScript->SetParameters(params);
    Face(params);
}

void TargeterModel::SetCircleTargeter(const CircleTargeterParams& params) {
    if (_circleTargeterSceneObject) _circleTargeterSceneObject->SetActive(true);
    if (_circularTargeterScript) _circularTargeterScript->SetParameters(params);
    Face(params);
}

void TargeterModel::SetGrenadeTargeter(const GrenadeTargeterParams& params) {
    if (_grenadeTargeterSceneObject) _grenadeTargeterSceneObject->SetActive(true);
    if (_grenadeTargeterScript) _grenadeTargeterScript->SetParameters(params);
    Face(params);
}

void TargeterModel::SetBounceTargeter(const BounceTargeterParams& params) {
    if (_bounceTargeterSceneObject) _bounceTargeterSceneObject->SetActive(true);
    if (_bounceTargeterScript) _bounceTargeterScript->SetParameters(params);
    Face(params);
}

// Leaves the movement marker alone; that is switched only by SetMovementDirectionIndication and
// Start.
void TargeterModel::DisableTargeters() {
    for (auto* object : {_rectangleTargeterSceneObject, _circleTargeterSceneObject, _grenadeTargeterSceneObject,
                         _bounceTargeterSceneObject})
        if (object) object->SetActive(false);
}

bool TargeterModel::IsVisible() const {
    // Reads each object's own active flag, and the movement marker does not count as a visible
    // targeter.
    for (auto* object : {_rectangleTargeterSceneObject, _circleTargeterSceneObject, _grenadeTargeterSceneObject,
                         _bounceTargeterSceneObject})
        if (object && object->ActiveSelf()) return true;
    return false;
}

// The angle is ignored: the marker is only shown or hidden, not turned.
void TargeterModel::SetMovementDirectionIndication(bool isActive, float /*angle*/) {
    if (!_movementIndicatorSceneObject) {
        Engine::Log::Warning("_movementIndicatorSceneObject is null :( " + GetGameObject().Name());
        return;
    }
    _movementIndicatorSceneObject->SetActive(isActive);
}

}  // namespace Ruvo::Match
