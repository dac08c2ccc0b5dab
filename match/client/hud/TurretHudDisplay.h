#pragma once
// A territory turret's heads-up display: its hit points, friendly while it is held by the local
// player's team; a captured turret swaps its bar for the other look.
#include <optional>

#include "engine/core/Handle.h"
#include "match/client/hud/BaseHudDisplay.h"
#include "match/arena/territory/TerritoryController.h"

namespace Ruvo::Match {

class TerritoryController;

class TurretHudDisplay : public BaseHudDisplay {
public:
    Engine::Handle<TerritoryController> _territoryController;

    void LateUpdate() override;

protected:
    bool IsVisible() const override { return true; }
    int Hp() const override;
    int HpMax() const override;
    bool IsAlive() const override { return Hp() > 0; }
    bool IsFriendly() const override;
    void Initialized() override;
    void LateUpdateExtension() override {}

private:
    std::optional<int> _watchedTeamId;
};

}  // namespace Ruvo::Match
