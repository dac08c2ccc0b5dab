/*
 * Polls a sphere around a damage receiver and turns the players found into a set of team ids.
 * Activate stores the settings and starts a routine that repeats the check after each cooldown
 * until the receiver is gone or no longer alive. Each check compares the new set with the one
 * before it and reports only the differences, departures first. The current set belongs to the
 * detector, while the work buffers are static and shared by all detectors.
 */
#include "match/players/ProximityDetector.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/Player.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

// Scratch space for a single check; nothing in these four buffers may be relied on from one check
// to the next.
std::array<Engine::Physics::Collider*, ProximityDetector::NON_ALLOC_ARRAY_MAX_SIZE> ProximityDetector::_collidersNonAlloc{};
ProximityDetector::TeamBuffer ProximityDetector::_previousTeamIdsNonAlloc{};
ProximityDetector::TeamBuffer ProximityDetector::_removedTeamIdsNonAlloc{};
ProximityDetector::TeamBuffer ProximityDetector::_addedTeamIdsNonAlloc{};

void ProximityDetector::Activate(IDamageReceiver& damageReceiver, float proximityRadius, float detectionCooldown,
                                 float activationDelay) {
    // A second call leaves the running settings as they are; Deactivate has to come first.
    if (_detectionRoutine.Valid()) {
        Engine::Log::Error("Cannot activate - already running.");
        return;
    }
    _damageReceiver = &damageReceiver;
    _proximityRadius = proximityRadius;
    _detectionCooldown = detectionCooldown;
    _activationDelay = activationDelay;
    const Core::RuvoLayerMaskSettings* masks = MatchService::LayerMaskSettings();
    _playersLayerMask = masks ? masks->GetMask(Core::RuvoLayerMaskType::Players) : 0;
    // Started last, because the routine reads the fields set above.
    _detectionRoutine = StartRoutine(DetectionRoutine());
}

// Stops the checks but keeps the current teams and reports no departures, so IsTeamIdInProximity
// goes on answering from the last set. Clearing the handle lets Activate run again.
void ProximityDetector::Deactivate() {
    if (!_detectionRoutine.Valid() || !GetGameObject().ActiveInHierarchy()) return;
    StopRoutine(_detectionRoutine);
    _detectionRoutine = {};
}

// The routine keeps ticking while suspended but skips its checks, so the set stays frozen and no
// check reports a change. A later call replaces the end time, even with an earlier one.
void ProximityDetector::SuspendDetection(float duration) {
    _detectionSuspensionEndTime = MatchClock::Now() + duration;
}

bool ProximityDetector::Contains(const TeamBuffer& buffer, int count, int teamId) {
    // The first entry equal to the team counts only below the valid count; stale entries
    // past it never count.
    for (int i = 0; i < NON_ALLOC_ARRAY_MAX_SIZE; ++i)
        if (buffer[static_cast<size_t>(i)] == teamId) return i < count;
    return false;
}

// Adds teams without a search and reports just the ones not yet in the set. An added team lasts
// until the next check, which reports it as removed unless one of its players is in range.
void ProximityDetector::ManuallyAddTeamIdsAsDetected(const std::vector<int>& teamIds) {
    for (int teamId : teamIds) {
        if (Contains(_currentTeamIdNonAlloc, _totalCurrentTeamIds, teamId)) continue;
        if (_totalCurrentTeamIds >= NON_ALLOC_ARRAY_MAX_SIZE) break;
        _currentTeamIdNonAlloc[static_cast<size_t>(_totalCurrentTeamIds++)] = static_cast<uint8_t>(teamId);
        OnTeamIdAdded.Invoke(teamId);
    }
}

bool ProximityDetector::IsTeamIdInProximity(int teamId) const {
    return Contains(_currentTeamIdNonAlloc, _totalCurrentTeamIds, teamId);
}

// The optional stays empty until a check first adds a team, and then the answer is false for every
// id.
bool ProximityDetector::WasTeamIdEverDetected(int teamId) const {
    return _teamIdsEverDetected &&
           std::find(_teamIdsEverDetected->begin(), _teamIdsEverDetected->end(), static_cast<uint8_t>(teamId)) !=
               _teamIdsEverDetected->end();
}

// The activation delay is waited once and the cooldown before each check: with 0.5 s and 0.2 s the
// first check comes about 0.7 s after the start.
Engine::Routine ProximityDetector::DetectionRoutine() {
    if (_activationDelay > 0.0f) co_await Engine::WaitForSeconds{_activationDelay};
    for (;;) {
        if (!_damageReceiver || !_damageReceiver->IsAlive()) co_return;
        co_await Engine::WaitForSeconds{_detectionCooldown};
        if (MatchClock::Now() >= _detectionSuspensionEndTime) HandleGrassDetection();
    }
}

void ProximityDetector::HandleGrassDetection() {
    _previousTeamIdsNonAlloc = _currentTeamIdNonAlloc;
    const int previousCount = _totalCurrentTeamIds;
    // Only the count is reset; old ids stay in the array, and Contains ignores them by their
    // index.
    _totalCurrentTeamIds = 0;
    const Engine::Physics::OverlapCount overlap = Engine::Physics::PhysicsWorld::OverlapSphere(
        _damageReceiver->Position(), _proximityRadius, std::span<Engine::Physics::Collider*>(_collidersNonAlloc),
        _playersLayerMask);
    const int found = overlap.stored;
    // Nobody before and nobody now means there is no difference to report.
    if (previousCount == 0 && found == 0) return;
    for (int i = 0; i < found; ++i) {
        Player* player = _collidersNonAlloc[static_cast<size_t>(i)]->GetGameObject().GetComponent<Player>();
        if (!player) continue;
        const int team = player->TeamId();
        // Several players of one team count once, so the set never holds more ids than colliders
        // were found.
        if (Contains(_currentTeamIdNonAlloc, _totalCurrentTeamIds, team)) continue;
        _currentTeamIdNonAlloc[static_cast<size_t>(_totalCurrentTeamIds++)] = static_cast<uint8_t>(team);
    }
    // With teams 1 and 2 before and 2 and 3 now, 1 ends up in removed, 3 in added, and 2 is not
    // reported.
    int removed = 0;
    for (int i = 0; i < previousCount; ++i) {
        const uint8_t team = _previousTeamIdsNonAlloc[static_cast<size_t>(i)];
        if (!Contains(_currentTeamIdNonAlloc, _totalCurrentTeamIds, team))
            _removedTeamIdsNonAlloc[static_cast<size_t>(removed++)] = team;
    }
    int added = 0;
    for (int i = 0; i < _totalCurrentTeamIds; ++i) {
        const uint8_t team = _currentTeamIdNonAlloc[static_cast<size_t>(i)];
        if (!Contains(_previousTeamIdsNonAlloc, previousCount, team))
            _addedTeamIdsNonAlloc[static_cast<size_t>(added++)] = team;
    }
    // Callbacks run after the new set is complete, so a handler that asks IsTeamIdInProximity gets
    // the new state. These loops still read the shared buffers, so a handler must not start
    // another check.
    for (int i = 0; i < removed; ++i) OnTeamIdRemoved.Invoke(_removedTeamIdsNonAlloc[static_cast<size_t>(i)]);
    for (int i = 0; i < added; ++i) {
        const uint8_t team = _addedTeamIdsNonAlloc[static_cast<size_t>(i)];
        if (!_teamIdsEverDetected) _teamIdsEverDetected.emplace();
        // Recorded before the callback, so WasTeamIdEverDetected is already true inside a handler.
        if (std::find(_teamIdsEverDetected->begin(), _teamIdsEverDetected->end(), team) == _teamIdsEverDetected->end())
            _teamIdsEverDetected->push_back(team);
        OnTeamIdAdded.Invoke(team);
    }
}

}  // namespace Ruvo::Match
