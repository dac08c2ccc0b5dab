#pragma once
// Fans of 2D directions and the fan of 2D ray casts over them. The 2D plane is the world's
// XY plane (z = 0): a 2D ray is cast through the physics world along (x, y, 0).
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine::Physics {
class Collider;
}

namespace Pemrik::Utils {

// One hit of a 2D ray: the collider, the contact point and surface normal in the plane, and
// how far the ray travelled from its start.
struct RaycastHit2D {
    Engine::Physics::Collider* collider = nullptr;
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    float distance = 0.0f;
};

// The lazy result of RaycastCone2D: nothing is cast until it is walked, and every walk casts
// again (so it sees the world as it is then). Rays without a hit give nothing.
class RaycastCone2DHits {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = RaycastHit2D;
        using difference_type = std::ptrdiff_t;
        using pointer = const RaycastHit2D*;
        using reference = const RaycastHit2D&;

        Iterator() = default;
        reference operator*() const { return *_hit; }
        pointer operator->() const { return &*_hit; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !_hit.has_value(); }

    private:
        friend class RaycastCone2DHits;
        Iterator(const RaycastCone2DHits& cone, std::shared_ptr<const std::vector<glm::vec2>> directions);
        // Casts the remaining rays in order until one hits.
        void CastToNextHit();

        const RaycastCone2DHits* _cone = nullptr;
        std::shared_ptr<const std::vector<glm::vec2>> _directions;
        size_t _next = 0;
        std::optional<RaycastHit2D> _hit;
    };

    RaycastCone2DHits(const glm::vec2& position, const glm::vec2& direction, float distance, float coneAngle,
                      int rayCount, float skipDistance);
    Iterator begin() const;
    std::default_sentinel_t end() const { return {}; }
    // Walks the whole fan once.
    std::vector<RaycastHit2D> ToVector() const;

private:
    glm::vec2 _position;
    glm::vec2 _direction;
    float _distance;
    float _coneAngle;
    int _rayCount;
    float _skipDistance;
};

class RaycastUtils {
public:
    // For each direction of GetConeDirections2D(direction, coneAngle, rayCount), in order: a ray
    // from position + d * skipDistance along d, reporting its first hit within `distance` of
    // that start (the hit's distance is measured from that start).
    static RaycastCone2DHits RaycastCone2D(const glm::vec2& position, const glm::vec2& direction, float distance,
                                           float coneAngle, int rayCount, float skipDistance = 0.0f);

    // `segmentCount` unit directions spread evenly over the cone of `coneAngle` degrees around
    // `direction`, both edges included, from the clockwise edge on. One segment gives the
    // cone's centre (the even spread leaves it undefined); none gives none.
    static std::vector<glm::vec2> GetConeDirections2D(const glm::vec2& direction, float coneAngle, int segmentCount);
};

}  // namespace Pemrik::Utils
