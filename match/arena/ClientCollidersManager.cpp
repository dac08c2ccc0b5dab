/*
 * Switches destructibles' colliders on and off around the local player through a table with one
 * controller per grid cell. Initialize fills the table and must run before anything else has an
 * effect. At each interval the active cells become the last active ones, the cells around the
 * player are allowed and recorded, and cells that dropped out of the record are denied.
 */
#include "match/arena/ClientCollidersManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/arena/IColliderController.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

namespace {
std::string Describe(const glm::vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}
}  // namespace

void ClientCollidersManager::Initialize(const std::vector<Placed>& controllers) {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("Called by authority, but why?");
        return;
    }
    // One slot per cell, row after row; null marks a cell without a controller.
    _colliderControllersMap.assign(static_cast<size_t>(Arena::MAX_ARENA_ROWS * Arena::MAX_ARENA_COLUMNS), nullptr);
    for (const auto& placed : controllers) {
        const auto cell = Arena::GetRowColumn(placed.Position);
        if (!IsRowColumnLegit(cell)) {
            Engine::Log::Info("ColliderController is outside bounds (row: " + std::to_string(cell.Row) +
                              ", column: " + std::to_string(cell.Column) + ", position: " + Describe(placed.Position) +
                              ")");
            continue;
        }
        auto& slot = _colliderControllersMap[static_cast<size_t>(cell.Row * Arena::MAX_ARENA_COLUMNS + cell.Column)];
        // The first controller listed for a cell keeps it; later ones are logged and not stored,
        // so this manager does not switch them.
        if (slot) {
            Engine::Log::Info("ColliderController already exists in position row: " + std::to_string(cell.Row) +
                              ", column: " + std::to_string(cell.Column) + ", position: " + Describe(placed.Position));
            continue;
        }
        slot = placed.Controller;
    }
    _initialized = true;
    // Runs at once so that colliders near the player do not wait for the first interval.
    UpdateCollidersForLocalPlayer();
    _nextUpdateTime = Engine::Time::GameTime() + ACTIVATION_CHECK_COOLDOWN;
}

void ClientCollidersManager::Update() {
    if (!_initialized || Engine::Time::GameTime() < _nextUpdateTime) return;
    _nextUpdateTime = Engine::Time::GameTime() + ACTIVATION_CHECK_COOLDOWN;
    UpdateCollidersForLocalPlayer();
}

void ClientCollidersManager::SetLastActiveColliders() { _lastActive = _currentlyActive; }

void ClientCollidersManager::UpdateCollidersForLocalPlayer() {
    if (!_initialized) return;
    // The copy must be taken before the clear, since DenyInactiveColliders compares the two sets
    // to find the cells to switch off.
    SetLastActiveColliders();
    _currentlyActive.clear();
    // Without a position the new set stays empty, so all cells that were active are denied below.
    if (LocalPlayerPosition)
        if (auto position = LocalPlayerPosition()) UpdateCollidersForRowColumn(Arena::GetRowColumn(*position), ACTIVATION_RANGE);
    DenyInactiveColliders();
}

// Covers a square of cells cut off at the grid's edge: row 3 with range 10 gives rows 0 to 13. It
// adds to the current set and denies nothing. A centre outside the grid is ignored.
void ClientCollidersManager::UpdateCollidersForRowColumn(Arena::RowColumn cell, int range) {
    if (!_initialized || !IsRowColumnLegit(cell)) return;
    const int rowFrom = std::max(0, cell.Row - range), rowTo = std::min(Arena::MAX_ARENA_ROWS - 1, cell.Row + range);
    const int colFrom = std::max(0, cell.Column - range);
    const int colTo = std::min(Arena::MAX_ARENA_COLUMNS - 1, cell.Column + range);
    for (int row = rowFrom; row <= rowTo; ++row)
        for (int column = colFrom; column <= colTo; ++column)
            if (auto* controller = _colliderControllersMap[static_cast<size_t>(row * Arena::MAX_ARENA_COLUMNS + column)]) {
                controller->AllowCollidersActivation();
                // Only cells that lie inside the grid and hold a controller are recorded, which is
                // why DenyInactiveColliders can index the table without a range check.
                _currentlyActive[row][column] = true;
            }
}

// The cells join the current set without a new pass, so the next update moves them to the last
// active set and denies those not near the player.
void ClientCollidersManager::ActivateCollidersInArea(const glm::vec3& position) {
    UpdateCollidersForRowColumn(Arena::GetRowColumn(position), ACTIVATION_IN_AREA_DEFAULT_RANGE);
}

void ClientCollidersManager::DenyInactiveColliders() {
    for (const auto& [row, columns] : _lastActive)
        for (const auto& [column, on] : columns) {
            auto rowIt = _currentlyActive.find(row);
            // Being present in the map is what counts as active; the stored bool is not read.
            // Cells still active are skipped, so their colliders are not switched off and on
            // again.
            if (rowIt != _currentlyActive.end() && rowIt->second.count(column)) continue;
            if (auto* controller = _colliderControllersMap[static_cast<size_t>(row * Arena::MAX_ARENA_COLUMNS + column)])
                controller->DenyCollidersActivation();
        }
}

}  // namespace Ruvo::Match
