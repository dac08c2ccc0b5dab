#pragma once
// The static hub of match play: on which side this process plays (the environment), which
// manager runs the current match and which processor it has attached, the four asset gates,
// the pending match configuration text, the layer-mask settings, the match counter and the
// last match's participants. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "contracts/match/IMatchManager.h"
#include "contracts/players/IMatchPlayer.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/game/CallbackList.h"
#include "match/core/LastMatchParticipantData.h"
#include "match/core/MatchEnvironment.h"

namespace Ruvo::Match::Core {
class RuvoLayerMaskSettings;
}

namespace Ruvo::Match {

class MatchService {
public:
    using Listener = std::function<void()>;

    // ---- environment
    static MatchEnvironment Environment() { return _environment; }
    static void SetEnvironment(MatchEnvironment environment) { _environment = environment; }
    static bool EnvironmentIsAuthorityOnly() { return _environment == MatchEnvironment::AuthorityOnly; }
    static bool EnvironmentIsClientOnly() { return _environment == MatchEnvironment::ClientOnly; }
    static bool EnvironmentIsAuthorityAndClient() { return _environment == MatchEnvironment::AuthorityAndClient; }
    static bool EnvironmentHasAuthority() { return !EnvironmentIsClientOnly(); }
    static bool EnvironmentHasClient() { return !EnvironmentIsAuthorityOnly(); }

    // ---- start-up
    // Once per process; a second call only logs. Null settings fail.
    static void Initialize(const Core::RuvoLayerMaskSettings* settings);
    static bool IsInitialize() { return _isInitialize; }
    static const Core::RuvoLayerMaskSettings* LayerMaskSettings() { return _layerMaskSettings; }

    // ---- manager
    static void RegisterManager(IMatchManager& manager);
    static void UnregisterMatchManager(IMatchManager& manager);
    static bool HasManager();
    static IMatchManager* Manager() { return HasManager() ? _manager : nullptr; }
    static bool IsInMatch() { return _isInMatch; }
    static int CurrentMatchId() { return _currentMatchId; }
    static bool MatchEnded();
    // The match has ended, or its processor ended it or collects the winner's currency at the
    // end (what attacks read before they deal anything).
    static bool MatchEndedOrAutoCollecting();
    static IMatchTypeProcessor* Processor();
    static bool ProcessorReady();
    static bool AreProcessorAndArenaReady();
    static inline Infrastructure::Event<MatchService> ManagerAdded;
    static inline Infrastructure::Event<MatchService> ManagerRemoved;

    // ---- match configuration text
    // Logs the text without secrets, refuses a second text while one is pending and an empty
    // one, then checks it once: a configuration that would crash or corrupt the match is
    // logged and refused with MatchConfigurationRefused (LastConfigurationRefusal() keeps the
    // reason); odd but playable values are logged as warnings. Accepted texts wait for the
    // match manager.
    static void SetMatchConfigurationString(const std::string& data);
    static bool HasMatchConfigurationString() {
        return _latestMatchConfigurationString.has_value() && !_latestMatchConfigurationString->empty();
    }
    static std::optional<std::string> PopMatchConfigurationString();
    // The reason the last configuration was refused; empty when the last one was accepted.
    static const std::string& LastConfigurationRefusal() { return _lastConfigurationRefusal; }

    // ---- players
    static bool IsLocalPlayer(const IMatchPlayer* player);
    static bool IsFriendlyPlayer(const IMatchPlayer* player);

    // ---- asset gates: the listener runs at once when its condition holds, else once when it
    // first holds.
    static void ClientRegisterForBasicAssetsLoaded(Listener listener);
    static void ClientRegisterForTeamsAssetsLoaded(Listener listener);
    static void AuthorityRegisterForArenaLoaded(Listener listener);
    static void AuthorityRegisterForTeamAssetsLoaded(Listener listener);
    static bool AllClientBasicAssetsLoaded();
    static bool AllClientTeamsAssetsLoaded();
    static bool AuthorityArenaLoaded();
    static bool AuthorityTeamAssetsLoaded();

    // ---- results
    static inline std::optional<std::vector<LastMatchParticipantData>> LastMatchParticipantDatas;

    // Tests: back to the state of a new process.
    static void ResetForTesting();

private:
    static void Register(std::vector<Listener>& list, bool conditionHolds, Listener listener);
    static void RunAndClear(std::vector<Listener>& list);
    static Engine::Routine ClientGateRoutine();
    static Engine::Routine AuthorityGateRoutine();

    static inline bool _isInMatch = false;
    static inline IMatchManager* _manager = nullptr;
    static inline Engine::Handle<Engine::Component> _managerComponent;
    static inline bool _isInitialize = false;
    static inline MatchEnvironment _environment = MatchEnvironment::AuthorityOnly;
    static inline std::optional<std::string> _latestMatchConfigurationString;
    static inline const Core::RuvoLayerMaskSettings* _layerMaskSettings = nullptr;
    static inline std::vector<Listener> _clientBasicAssetsLoadedListeners;
    static inline std::vector<Listener> _clientTeamsAssetsLoadedListeners;
    static inline std::vector<Listener> _authorityArenaLoadedListeners;
    static inline std::vector<Listener> _authorityTeamsAssetsLoadedListeners;
    static inline int _currentMatchId = 0;
    static inline std::string _lastConfigurationRefusal;
};

}  // namespace Ruvo::Match
