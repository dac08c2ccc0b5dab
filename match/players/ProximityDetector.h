#pragma once
// Watches which teams have a player near an object and reports each team when it arrives and
// when it leaves (the crates that hide in grass use it). Team ids are stored as bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/game/CallbackList.h"

namespace Engine::Physics {
class Collider;
}

namespace Ruvo::Match {

class IDamageReceiver;

class ProximityDetector : public Engine::Component {
public:
    static constexpr uint8_t NON_ALLOC_ARRAY_MAX_SIZE = 100;
    static constexpr float DEFAULT_ACTIVATION_DELAY = 0.5f;

    Infrastructure::CallbackList<int> OnTeamIdAdded;
    Infrastructure::CallbackList<int> OnTeamIdRemoved;

    void Activate(IDamageReceiver& damageReceiver, float proximityRadius, float detectionCooldown,
                  float activationDelay);
    void Deactivate();
    void SuspendDetection(float duration);
    void ManuallyAddTeamIdsAsDetected(const std::vector<int>& teamIds);
    bool IsTeamIdInProximity(int teamId) const;
    bool WasTeamIdEverDetected(int teamId) const;
    bool IsRunning() const { return _detectionRoutine.Valid(); }
    // One check (the routine runs it after every cooldown).
    void HandleGrassDetection();

private:
    using TeamBuffer = std::array<uint8_t, NON_ALLOC_ARRAY_MAX_SIZE>;
    static bool Contains(const TeamBuffer& buffer, int count, int teamId);
    Engine::Routine DetectionRoutine();

    TeamBuffer _currentTeamIdNonAlloc{};
    std::optional<std::vector<uint8_t>> _teamIdsEverDetected;
    static std::array<Engine::Physics::Collider*, NON_ALLOC_ARRAY_MAX_SIZE> _collidersNonAlloc;
    static TeamBuffer _previousTeamIdsNonAlloc;
    static TeamBuffer _removedTeamIdsNonAlloc;
    static TeamBuffer _addedTeamIdsNonAlloc;
    uint32_t _playersLayerMask = 0;
    IDamageReceiver* _damageReceiver = nullptr;
    Engine::RoutineHandle _detectionRoutine;
    float _proximityRadius = 0.0f;
    int _totalCurrentTeamIds = 0;
    float _detectionCooldown = 0.0f;
    float _activationDelay = 0.0f;
    double _detectionSuspensionEndTime = 0.0;
};

}  // namespace Ruvo::Match
