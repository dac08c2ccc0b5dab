/*
 * Keeps the process-wide state of the current match and lets other code wait until its assets are
 * there. Initialize comes first, then RegisterManager, which starts a gate routine for each side
 * this process plays. A routine waits for one condition, runs the listeners queued for it, then
 * does the same for a second. Queries about the match go through Manager(), so they answer false
 * or null once the manager is gone. The configuration text takes its own path: checked when set,
 * then held until popped.
 */
#include "match/core/MatchService.h"

#include <stdexcept>
#include <utility>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/core/MatchConfigurationRefused.h"
#include "match/core/MatchLogTime.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/config/MatchConfigValidator.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Match {

// Keeps the pointer and not a copy, so the settings must outlive their use here. Null throws
// before anything is stored, so a later call can still initialize.
void MatchService::Initialize(const Core::RuvoLayerMaskSettings* settings) {
    if (_isInitialize) {
        Engine::Log::Info(LocalDateTimeText() + " : MatchService.Initialize: Already initialized");
        return;
    }
    if (!settings) throw std::invalid_argument("MatchService.Initialize: Layer mask settings cannot be null");
    _layerMaskSettings = settings;
    // The sight checks of the target searches see the match's vision blockers from now on.
    Utils::TargetSearchingUtils::VisionBlockersMask = settings->GetMask(Core::RuvoLayerMaskType::VisionBlockers);
    _isInitialize = true;
}

// The raw pointer cannot tell that the manager's component is gone, so the handle must resolve
// too. Once it does not, Manager() answers null and a new manager may register without an
// unregister call.
bool MatchService::HasManager() { return _manager != nullptr && _managerComponent.Get() != nullptr; }

void MatchService::RegisterManager(IMatchManager& manager) {
    if (!_isInitialize) throw std::logic_error("Must initialize MatchService first via Initialize(...)");
    if (HasManager()) throw std::logic_error("Already have a Match Manager registered!");
    Engine::Component& host = manager.ManagerComponent();
    _manager = &manager;
    _managerComponent = Engine::Handle<Engine::Component>(&host);
    // Handlers find Manager() set, but the match counter not yet raised: for the first match of
    // the process they read 0 from CurrentMatchId(), and it is 1 after this call.
    ManagerAdded.Invoke();
    _isInMatch = true;
    ++_currentMatchId;
    // Must come before the gates start, as it would stop them too.
    host.StopAllRoutines();
    // The authority lists keep listeners an earlier match never fired.
    _clientBasicAssetsLoadedListeners.clear();
    _clientTeamsAssetsLoadedListeners.clear();
    // The environment is read here once, so it has to be set before the manager registers. An
    // AuthorityAndClient process starts both gates, the other two one each.
    if (EnvironmentHasAuthority()) host.StartRoutine(AuthorityGateRoutine());
    if (EnvironmentHasClient()) host.StartRoutine(ClientGateRoutine());
}

void MatchService::UnregisterMatchManager(IMatchManager& manager) {
    if (&manager != _manager)
        throw std::logic_error("MatchManager attempting unregister is not the registered match manager!");
    _isInMatch = false;
    _manager = nullptr;
    _managerComponent = {};
    // Invoked after the fields are cleared, so handlers find Manager() null and IsInMatch() false.
    ManagerRemoved.Invoke();
}

bool MatchService::MatchEnded() {
    IMatchManager* m = Manager();
    return m && m->MatchEnded();
}

bool MatchService::MatchEndedOrAutoCollecting() {
    if (MatchEnded()) return true;
    IMatchTypeProcessor* p = Processor();
    return p && p->AuthorityMatchEndedOrAutoCollecting();
}

IMatchTypeProcessor* MatchService::Processor() {
    IMatchManager* m = Manager();
    return m ? m->CurrentProcessor() : nullptr;
}

bool MatchService::ProcessorReady() {
    IMatchTypeProcessor* p = Processor();
    return p && p->IsProcessorReady();
}

bool MatchService::AreProcessorAndArenaReady() { return ProcessorReady() && Processor()->IsArenaReady(); }

void MatchService::SetMatchConfigurationString(const std::string& data) {
    Engine::Log::Info(LocalDateTimeText() +
                      " : Setting match configuration: " + MatchConfigValidator::WithoutSecrets(data));
    if (HasMatchConfigurationString())
        throw std::logic_error("Got match configuration, but there is already a configuration registerd");
    if (data.empty()) throw std::invalid_argument("Got empty or null match configuration!");

    // The configured match type as the game data knows it (none before any is registered).
    std::optional<MatchTypeFacts> facts;
    // Goes to the validator beside the facts, because empty facts alone do not tell an unknown
    // match type from game data without types.
    bool matchTypesLoaded = false;
    if (::Ruvo::Data::GameData* gameData = ::Ruvo::Data::GameData::Instance()) {
        matchTypesLoaded = !gameData->MatchTypes().empty();
        // This parse does not throw: malformed text gives a discarded value, which is no object,
        // so the facts stay empty and the verdict is left to the validator.
        nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
        if (j.is_object() && j.contains("match_type") && j["match_type"].is_string()) {
            if (const ::Ruvo::Data::MatchTypeData* type = gameData->FindMatchType(j["match_type"].get<std::string>())) {
                facts = MatchTypeFacts{type->IsTeamBasedMatch(),
                                       type->ID() == ::Ruvo::Data::MatchTypeData::TERRITORY_CONTROL ? 4 : 2};
            }
        }
    }
    MatchConfigVerdict verdict = MatchConfigValidator::Check(data, facts, matchTypesLoaded);
    if (!verdict.Accepted()) {
        // Saved before the throw, so the reason outlives the exception. The refused text is not
        // stored, so another can be set.
        _lastConfigurationRefusal = verdict.refusal;
        MatchConfigurationRefused refusal(verdict.refusal);
        Engine::Log::Error(LocalDateTimeText() + " : MatchService: " + refusal.what());
        throw refusal;
    }
    _lastConfigurationRefusal.clear();
    for (const auto& warning : verdict.warnings)
        Engine::Log::Warning(LocalDateTimeText() + " : MatchService: Odd match configuration: " + warning);
    _latestMatchConfigurationString = data;
}

std::optional<std::string> MatchService::PopMatchConfigurationString() {
    std::optional<std::string> text = std::move(_latestMatchConfigurationString);
    // Moving from an optional leaves it holding a string of unspecified content. The reset makes
    // sure the next configuration is not taken for a second pending one.
    _latestMatchConfigurationString.reset();
    return text;
}

bool MatchService::IsLocalPlayer(const IMatchPlayer* player) {
    IMatchManager* m = Manager();
    return _isInMatch && player && m && m->LocalPlayer() == player;
}

// The local player counts as friendly in solo matches too. For others, equal team ids count only
// in a teams match.
bool MatchService::IsFriendlyPlayer(const IMatchPlayer* player) {
    if (IsLocalPlayer(player)) return true;
    IMatchManager* m = Manager();
    if (!player || !m || !m->IsTeamsMatch()) return false;
    const IMatchPlayer* local = m->LocalPlayer();
    return local && player->TeamId() == local->TeamId();
}

// ProcessorReady() holding proves that a manager and a processor exist, so both are used below
// without a null check.
bool MatchService::AllClientBasicAssetsLoaded() {
    if (!_isInMatch || !ProcessorReady()) return false;
    const IMatchPlayer* local = Manager()->LocalPlayer();
    return local && local->IsAttached() && Processor()->AllClientAssetsLoaded();
}

// Includes the basic condition, so it cannot hold before that one does. In a match without teams
// the two hold together.
bool MatchService::AllClientTeamsAssetsLoaded() {
    if (!AllClientBasicAssetsLoaded()) return false;
    IMatchManager* m = Manager();
    return !m->IsTeamsMatch() || m->TeamsClientInitialized();
}

bool MatchService::AuthorityArenaLoaded() { return AreProcessorAndArenaReady(); }

bool MatchService::AuthorityTeamAssetsLoaded() {
    IMatchManager* m = Manager();
    return m && m->TeamsAuthorityInitialized();
}

void MatchService::Register(std::vector<Listener>& list, bool conditionHolds, Listener listener) {
    if (conditionHolds) {
        if (listener) listener();
        return;
    }
    list.push_back(std::move(listener));
}

void MatchService::ClientRegisterForBasicAssetsLoaded(Listener listener) {
    Register(_clientBasicAssetsLoadedListeners, AllClientBasicAssetsLoaded(), std::move(listener));
}
void MatchService::ClientRegisterForTeamsAssetsLoaded(Listener listener) {
    Register(_clientTeamsAssetsLoadedListeners, AllClientTeamsAssetsLoaded(), std::move(listener));
}
void MatchService::AuthorityRegisterForArenaLoaded(Listener listener) {
    Register(_authorityArenaLoadedListeners, AuthorityArenaLoaded(), std::move(listener));
}
void MatchService::AuthorityRegisterForTeamAssetsLoaded(Listener listener) {
    Register(_authorityTeamsAssetsLoadedListeners, AuthorityTeamAssetsLoaded(), std::move(listener));
}

void MatchService::RunAndClear(std::vector<Listener>& list) {
    // The list is taken whole first: a listener registered while these run finds its
    // condition holding and runs at once. One failing listener is logged and the rest still
    // run, so one broken component cannot hold back every later one.
    std::vector<Listener> run = std::move(list);
    list.clear();
    for (auto& listener : run)
        if (listener) Engine::GuardedCall("MatchService: asset listener", listener);
}

// Queued teams listeners wait until the basic listeners have run, even when both conditions turn
// true at the same moment.
Engine::Routine MatchService::ClientGateRoutine() {
    co_await Engine::WaitUntil{[] { return AllClientBasicAssetsLoaded(); }};
    RunAndClear(_clientBasicAssetsLoadedListeners);
    co_await Engine::WaitUntil{[] { return AllClientTeamsAssetsLoaded(); }};
    RunAndClear(_clientTeamsAssetsLoadedListeners);
}

// AuthorityTeamAssetsLoaded() does not look at the arena, so for queued listeners the arena-first
// order comes from this routine alone. A listener registered once the teams are set up runs at
// once, whatever the arena's state.
Engine::Routine MatchService::AuthorityGateRoutine() {
    co_await Engine::WaitUntil{[] { return AuthorityArenaLoaded(); }};
    RunAndClear(_authorityArenaLoadedListeners);
    co_await Engine::WaitUntil{[] { return AuthorityTeamAssetsLoaded(); }};
    RunAndClear(_authorityTeamsAssetsLoadedListeners);
}

// Also undoes the vision blocker mask that Initialize wrote outside this class. A test that needs
// the client side has to set the environment again.
void MatchService::ResetForTesting() {
    _isInMatch = false;
    _manager = nullptr;
    _managerComponent = {};
    _isInitialize = false;
    _environment = MatchEnvironment::AuthorityOnly;
    _latestMatchConfigurationString.reset();
    _layerMaskSettings = nullptr;
    Utils::TargetSearchingUtils::VisionBlockersMask = Engine::Physics::NoLayers;
    _clientBasicAssetsLoadedListeners.clear();
    _clientTeamsAssetsLoadedListeners.clear();
    _authorityArenaLoadedListeners.clear();
    _authorityTeamsAssetsLoadedListeners.clear();
    _currentMatchId = 0;
    _lastConfigurationRefusal.clear();
    LastMatchParticipantDatas.reset();
}

}  // namespace Ruvo::Match
