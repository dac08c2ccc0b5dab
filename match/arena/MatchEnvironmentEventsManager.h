#pragma once
// The match's environment events: the storm. On the authority CreateStorm network-instantiates
// the storm entity; every process builds the storm object (a Storm under this manager) when
// the entity arrives, through the entity setup this manager installs on the match's network
// layer when it starts.
#include "contracts/arena/IArenaManagers.h"
#include "engine/core/Object.h"

namespace Engine::Net {
class NetEntity;
class NetworkLayer;
}  // namespace Engine::Net

namespace Ruvo::Match {

class Storm;
class StormModel;

class MatchEnvironmentEventsManager : public Engine::Component, public IMatchEnvironmentEventsManager {
public:
    void CreateStorm() override;
    // The storm object built for the entity, or null before it arrived.
    Storm* CurrentStorm() const;

    void Start() override;

    // Builds the storm object of an arriving storm entity under `parent` (null: a root).
    static Storm& BuildStorm(Engine::Net::NetEntity& entity, Engine::GameObject* parent);
    // The storm model's scale factors, radius float and wall look, under the content root.
    static constexpr const char* StormModelContent = "MatchClient/StormModel";
    // Gives a presenting process's storm model its wall from that content.
    static void BuildStormWall(StormModel& model);

private:
    void InstallEntitySetup();
    bool _setupInstalled = false;
    bool _stormCreated = false;
};

}  // namespace Ruvo::Match
