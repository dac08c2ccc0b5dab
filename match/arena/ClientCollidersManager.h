#pragma once
// On a client connected to a remote server: keeps the destructibles' colliders switched on only
// in the cells of the arena grid near the local player (and, until the next update, near where
// pickups appeared).
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "match/arena/Arena.h"

namespace Ruvo::Match {

class IColliderController;

class ClientCollidersManager : public Engine::Component {
public:
    static constexpr int ACTIVATION_RANGE = 10;
    static constexpr int ACTIVATION_IN_AREA_DEFAULT_RANGE = 6;
    static constexpr float ACTIVATION_CHECK_COOLDOWN = 0.3f;

    struct Placed {
        IColliderController* Controller = nullptr;
        glm::vec3 Position{0.0f};
    };

    // The destructibles in id order with their positions.
    void Initialize(const std::vector<Placed>& controllers);
    // The local player's position when it exists, is alive and is not teleporting (installed by
    // the players' side; none leaves every cell off).
    std::function<std::optional<glm::vec3>()> LocalPlayerPosition;

    void UpdateCollidersForLocalPlayer();
    void UpdateCollidersForRowColumn(Arena::RowColumn rowColumn, int activationRange);
    void ActivateCollidersInArea(const glm::vec3& position);
    void SetLastActiveColliders();
    void DenyInactiveColliders();
    static bool IsRowColumnLegit(Arena::RowColumn rowColumn) { return rowColumn.IsInsideGrid(); }

    void Update() override;

private:
    std::vector<IColliderController*> _colliderControllersMap;  // [row * 250 + column]
    std::map<int, std::map<int, bool>> _currentlyActive;
    std::map<int, std::map<int, bool>> _lastActive;
    bool _initialized = false;
    double _nextUpdateTime = 0.0;
};

}  // namespace Ruvo::Match
