#pragma once
// The announcements of account gains: flights of currency, stars, XP and character power
// icons to a screen's counters (a flight of one kind and origin absorbs another of the same),
// and a match type's new box and token counts on its card.
#include <memory>
#include <string>

#include "contracts/ui/FlyingResourceTypes.h"
#include "engine/core/CallbackList.h"
#include "meta/lobby/announcements/ILobbyAnnouncement.h"

namespace Ruvo::UI {
class FlyingResources;
}

namespace Ruvo::Lobby {

using UI::FlyingResourceType;
using UI::ReceivedResourcesOrigin;

class FlyingResourcesAnnouncement : public ILobbyAnnouncement {
public:
    Engine::Promise<void> Execute(ILobbyMenuInterface& lobbyMenuInterface) override;
    bool TryMergeAnnouncement(const ILobbyAnnouncement& other) override;

    int Delta() const { return _delta; }
    int ResourceTarget() const { return _resourceTarget; }
    ReceivedResourcesOrigin Origin() const { return _origin; }
    virtual FlyingResourceType Type() const = 0;

protected:
    FlyingResourcesAnnouncement(int resourceTarget, int delta, ReceivedResourcesOrigin origin)
        : _resourceTarget(resourceTarget), _delta(delta), _origin(origin) {}
    // The running effect, or null when none flies.
    virtual UI::FlyingResources* CreateFlyingResources();
    virtual void FirstFlyingResourceReachedTarget() {}
    virtual void LastFlyingResourceReachedTarget() {}

    ILobbyMenuInterface* _lobbyMenu = nullptr;
    int _resourceTarget = 0;
    int _delta = 0;
    ReceivedResourcesOrigin _origin = ReceivedResourcesOrigin::None;

private:
    Engine::CallbackId _firstId = 0, _lastId = 0;
};

class RuvoCoinsGainedAnnouncement final : public FlyingResourcesAnnouncement {
public:
    RuvoCoinsGainedAnnouncement(int target, int delta, ReceivedResourcesOrigin origin)
        : FlyingResourcesAnnouncement(target, delta, origin) {}
    FlyingResourceType Type() const override { return FlyingResourceType::RuvoCoins; }

protected:
    void FirstFlyingResourceReachedTarget() override;
};

class GemsGainedAnnouncement final : public FlyingResourcesAnnouncement {
public:
    GemsGainedAnnouncement(int target, int delta, ReceivedResourcesOrigin origin)
        : FlyingResourcesAnnouncement(target, delta, origin) {}
    FlyingResourceType Type() const override { return FlyingResourceType::Gems; }

protected:
    void FirstFlyingResourceReachedTarget() override;
};

// Nothing flies for the origin None.
class DiamondsGainedAnnouncement final : public FlyingResourcesAnnouncement {
public:
    DiamondsGainedAnnouncement(int target, int delta, ReceivedResourcesOrigin origin)
        : FlyingResourcesAnnouncement(target, delta, origin) {}
    FlyingResourceType Type() const override { return FlyingResourceType::Diamonds; }

protected:
    UI::FlyingResources* CreateFlyingResources() override;
    void FirstFlyingResourceReachedTarget() override;
};

class StarsGainedAnnouncement final : public FlyingResourcesAnnouncement {
public:
    StarsGainedAnnouncement(int delta, ReceivedResourcesOrigin origin) : FlyingResourcesAnnouncement(0, delta, origin) {}
    FlyingResourceType Type() const override { return FlyingResourceType::Stars; }

protected:
    void FirstFlyingResourceReachedTarget() override;
};

// The XP bar is set at once from the account's XP on the XP road.
class XpGainedAnnouncement final : public FlyingResourcesAnnouncement {
public:
    XpGainedAnnouncement(int delta, ReceivedResourcesOrigin origin) : FlyingResourcesAnnouncement(0, delta, origin) {}
    FlyingResourceType Type() const override { return FlyingResourceType::XP; }

protected:
    void FirstFlyingResourceReachedTarget() override;
};

// The character stand's bar animates to the current character's power.
class CurrentRuvanPowerGainedAnnouncement final : public FlyingResourcesAnnouncement {
public:
    CurrentRuvanPowerGainedAnnouncement(int target, int delta, ReceivedResourcesOrigin origin)
        : FlyingResourcesAnnouncement(target, delta, origin) {}
    FlyingResourceType Type() const override { return FlyingResourceType::CurrentRuvanPower; }

protected:
    void FirstFlyingResourceReachedTarget() override;
};

class RestOfRuvansPowerGainedAnnouncement final : public FlyingResourcesAnnouncement {
public:
    RestOfRuvansPowerGainedAnnouncement(int target, int delta, ReceivedResourcesOrigin origin)
        : FlyingResourcesAnnouncement(target, delta, origin) {}
    FlyingResourceType Type() const override { return FlyingResourceType::RestOfRuvansPower; }
};

// Shown on the card of the lobby-selected match type only; never absorbs another.
class MatchBoxesAndTokensUpdateAnnouncement final : public ILobbyAnnouncement {
public:
    MatchBoxesAndTokensUpdateAnnouncement(std::string matchType, int boxes, int tokens)
        : _matchType(std::move(matchType)), _boxes(boxes), _tokens(tokens) {}
    Engine::Promise<void> Execute(ILobbyMenuInterface& lobbyMenuInterface) override;
    bool TryMergeAnnouncement(const ILobbyAnnouncement&) override { return false; }

private:
    std::string _matchType;
    int _boxes = 0;
    int _tokens = 0;
};

}  // namespace Ruvo::Lobby
