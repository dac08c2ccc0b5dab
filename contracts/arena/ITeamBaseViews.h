#pragma once
// What the teams ask of the arena's team bases where the match is shown: the drop areas of
// capture-coin matches and the base structures of base-busters matches. The arena (the
// processor's IArena) implements IArenaTeamBases beside IArena; an arena without it has no
// bases to bind.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"  // glm vectors

namespace Ruvo::Match {

class IPlayer;

class ITeamBaseDropAreaView {
public:
    virtual ~ITeamBaseDropAreaView() = default;
    virtual int TeamId() const = 0;
    // The base was hit.
    virtual void Shake() = 0;
    // Turned 180 degrees about the vertical axis.
    virtual void RotateHalfTurn() = 0;
    virtual void SetColoredAsLocalBase(bool isLocalBase) = 0;

    // ---- authority (coin capture)
    // The hit-point pool starts with `hp`; the safe levels lock the team currency that fills
    // them, so it can no longer be knocked out.
    virtual void AuthorityInitialize(int /*hp*/, const std::vector<int>& /*safeLevels*/) {}
    virtual glm::vec3 AreaPosition() const { return glm::vec3(0.0f); }
    // The team's answers to hits: `hpDepleted` each time the pool runs out (with the dealer,
    // null when the dealer is not a player), `damageTaken` after every accepted hit.
    virtual void SetAuthorityHitListeners(std::function<void(IPlayer* dealer)> /*hpDepleted*/,
                                          std::function<void()> /*damageTaken*/) {}
};

class ITeamBaseStructureView {
public:
    virtual ~ITeamBaseStructureView() = default;
    virtual int TeamId() const = 0;
    virtual int CurrentHp() const = 0;
    virtual float PositionX() const = 0;
    // The authority's structure starts with `hp`.
    virtual void AuthorityInitialize(int hp) = 0;
    virtual void ClientInitialize() = 0;
    virtual void ClientApplyHp(int hp) = 0;
    // The structure's client hp changed; the id removes the listener again.
    virtual uint64_t AddClientHpChangedListener(std::function<void()> listener) = 0;
    virtual void RemoveClientHpChangedListener(uint64_t id) = 0;
};

class IArenaTeamBases {
public:
    virtual ~IArenaTeamBases() = default;
    // Null when the arena has none for that team.
    virtual ITeamBaseDropAreaView* DropAreaOfTeam(int teamId) = 0;
    virtual std::vector<ITeamBaseDropAreaView*> DropAreas() = 0;
    // Ordered by structure id.
    virtual std::vector<ITeamBaseStructureView*> StructuresOfTeam(int teamId) = 0;
};

}  // namespace Ruvo::Match
