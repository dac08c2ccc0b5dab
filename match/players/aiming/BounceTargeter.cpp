/*
 * Traces a shot that can reflect off a wall and stretches one mesh along each part of its path. An
 * update picks the layer mask, casts the rays into the two segments and then shapes the meshes
 * from them; the order matters because each step reads what the one before it stored. OnAwake must
 * run first, as it sets the segment count and hands the meshes to the segments.
 */
#include "match/players/aiming/BounceTargeter.h"

#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "match/players/aiming/TargeterParams.h"

namespace Ruvo::Match {

namespace {
constexpr float MinBounceHitDistance = 0.5f;
constexpr float BouncePullBackRatio = 1.2f;

float SignedYawDegrees(const glm::vec3& from, const glm::vec3& to) {
    const float a = std::atan2(from.x, from.z);
    const float b = std::atan2(to.x, to.z);
    // The raw difference can leave the half-turn range: from 170 to -170 degrees it is -340, which
    // wraps to 20.
    float d = glm::degrees(b - a);
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

glm::vec3 BounceTargeter::Segment::GetEularAngle() const {
    const glm::vec3 forward = mesh ? mesh->GetTransform().Forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    return {0.0f, 0.0f, SignedYawDegrees(forward, direction)};
}

std::string BounceTargeter::Segment::ToString() const {
    std::ostringstream out;
    out << "[Pos: (" << position.x << ", " << position.y << ", " << position.z << "), Dir: (" << direction.x << ", "
        << direction.y << ", " << direction.z << "), Angle: " << GetEularAngle().z << " Range: " << range << "]";
    return out.str();
}

void BounceTargeter::OnAwake() {
    (void)index;
    depth = static_cast<float>(_segments.size());
    // A segment without a matching mesh gets null. It is still traced, but UpdateShape skips it.
    for (size_t j = 0; j < _segments.size(); ++j)
        _segments[j].mesh = j < segmentMeshes.size() ? segmentMeshes[j] : nullptr;
}

void BounceTargeter::SetParameters(const BounceTargeterParams& params) {
    _width = params.Width;
    _maxrange = params.Distance;
    _rangeAddon = params.BounceDistanceAddon;
    _bulletVolume = params.Volume;
    SetCommonParameters(params);
}

void BounceTargeter::SetLayerMask() { _currentLayerMask = _isPassthrough ? passthroughLayerMask : layerMask; }

void BounceTargeter::ResetTargeter() {
    // Reset leaves the mesh pointer alone, so UpdateShape can shrink the mesh to zero length.
    for (auto& segment : _segments) segment.Reset();
    UpdateShape();
}

void BounceTargeter::OnUpdateCalculatePoints() {
    SetLayerMask();
    CheckForHits();
    UpdateShape();
}

void BounceTargeter::CheckForHits() {
    if (depth < 0.0f) Engine::Log::Error("Bounce targeter depth not set on awake, why?");
    for (auto& segment : _segments) segment.Reset();
    const int segmentCount = depth < 0.0f ? static_cast<int>(_segments.size()) : static_cast<int>(depth);
    const glm::vec3 origin = Position();
    const glm::vec3 aim = AimDirection();
    glm::vec3 position = origin;
    glm::vec3 direction = aim;
    float range = _maxrange;
    bool bounced = false;
    float pullBack = 0.0f;
    for (int j = 0; j < segmentCount && j < static_cast<int>(_segments.size()); ++j) {
        // The second segment starts short of the wall, so the first is shortened by the same
        // amount to end where the second begins.
        if (j > 0) _segments[0].range -= pullBack;
        const glm::vec3 start = position;
        const glm::vec3 startDirection = direction;
        _hit = Engine::Physics::PhysicsWorld::RayCast(start, startDirection, range, _currentLayerMask);
        float segmentRange = range;
        // A wall closer than the minimum gives no bounce, and the band then keeps its full range.
        if (_hit && _hit->distance > MinBounceHitDistance && _hit->distance < range) {
            segmentRange = _hit->distance;
            pullBack = BouncePullBackRatio * _bulletVolume;
            // Backing off by a little more than the bullet's volume keeps the next ray from
            // starting in the wall: a volume of 0.5 gives 0.6. The step goes against the original
            // aim.
            position = _hit->point - aim * pullBack;
            position.y = origin.y;
            direction = glm::reflect(startDirection, _hit->normal);
            // Slanted walls would tilt the reflection, so it is flattened and brought back to unit
            // length. A nearly vertical reflection leaves almost nothing, and the length test
            // avoids dividing by zero.
            direction.y = 0.0f;
            if (glm::length(direction) > 1e-6f) direction = glm::normalize(direction);
            bounced = true;
        }
        // With a maximum of 10, an addon of 2 and a wall at 6, the next segment gets 10 - 6 + 2 =
        // 6.
        if (_hit) range = _maxrange - segmentRange + _rangeAddon;
        _segments[static_cast<size_t>(j)].position = start;
        _segments[static_cast<size_t>(j)].direction = startDirection;
        _segments[static_cast<size_t>(j)].range = segmentRange;
        _range = segmentRange;
        // Without a bounce the second segment stays reset, so its mesh is drawn with zero length.
        if (!bounced) break;
    }
}

void BounceTargeter::UpdateShape() {
    for (size_t j = 0; j < _segments.size(); ++j) {
        auto& segment = _segments[j];
        if (!segment.mesh) continue;
        auto& t = segment.mesh->GetTransform();
        t.SetLocalScale({_width, segment.range, 1.0f});
        // The first mesh is only scaled and keeps its own pose. A segment with no direction has
        // nothing to be turned towards.
        if (j == 0 || glm::length(segment.direction) < 1e-6f) continue;
        t.SetRotation(Engine::Transform::LookRotation(glm::vec3(0.0f, 1.0f, 0.0f), segment.direction));
        t.SetPosition(segment.position);
    }
}

}  // namespace Ruvo::Match
