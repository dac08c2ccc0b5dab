/*
 * Keeps shell tests that share one process from affecting each other. ShellFixture is the entry
 * point: its HookRestorer member copies the hooks, then the shell's static state is reset, and
 * then the runtime is made. Teardown runs in the opposite order: runtime, static state, hooks. A
 * test can therefore replace hooks and flow factories without undoing it itself. A newly added
 * hook or static has to be entered here by hand, or its value carries over into the next test.
 */
#pragma once
// Shared set-up of the shell's tests: a runtime on a manual clock, every class-wide state of
// the shell forgotten, and the neighbour hooks restored to their defaults afterwards.
#include <memory>

#include "contracts/account/AccountHooks.h"
#include "contracts/backend/BackendConnectionHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/matchnet/MatchNetworkServiceHooks.h"
#include "contracts/shell/ContentDownloadOverlayHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/bootstrap/VersionControlUtils.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/support/TestRuntime.h"

namespace ShellTesting {

// Copies every hook on construction and puts it back on destruction.
class HookRestorer {
public:
    // Only the match and account groups are copied here; the other hooks are copied by the default
    // initialisers of their members. All of it happens at construction, so the object must exist
    // before a test assigns its own hooks.
    HookRestorer()
        : _match(MatchServiceHooksState::Take()),
          _account(AccountHooks::ResetProgressionRoads, AccountHooks::ResetMatchPlayerSkinIds,
                   AccountHooks::RegisterSkinIdForMatchPlayerId, AccountHooks::CurrentRuvanId,
                   AccountHooks::GetRuvanCurrentSkinId, AccountHooks::AccountName) {}
    // Puts the copies back by plain assignment. The tournament context is the exception: it is set
    // to false whatever it was before.
    ~HookRestorer() {
        _match.Restore();
        // The tie, the tuple type and the constructor's argument list must name the hooks in the
        // same order. Two hooks of the same type could be swapped without a compile error and
        // would then be restored into each other.
        std::tie(AccountHooks::ResetProgressionRoads, AccountHooks::ResetMatchPlayerSkinIds,
                 AccountHooks::RegisterSkinIdForMatchPlayerId, AccountHooks::CurrentRuvanId,
                 AccountHooks::GetRuvanCurrentSkinId, AccountHooks::AccountName) = _account;
        BackendConnectionHooks::Disconnect = _disconnect;
        MatchClientHooks::ReturnAllEffects = _effects;
        MatchClientHooks::ResetTouches = _touches;
        MatchClientHooks::RegisterForPool = _pool;
        MatchNetworkServiceHooks::CancelConnectTimeout = _cancel;
        MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities = _shutdown;
        PartyHooks::IsInParty = _inParty;
        PartyHooks::GetPartyMemberDatas = _members;
        PartyHooks::TryGetMemberRuvanId = _memberRuvan;
        PartyHooks::TryGetMemberSkinId = _memberSkin;
        PartyHooks::OwnPublicId = _ownId;
        ContentDownloadOverlayHooks::MoveToTopRight = _topRight;
        ContentDownloadOverlayHooks::MoveToBottomCenter = _bottomCenter;
        TournamentContext::SetTournamentContext(false);
    }

private:
    // A plain aggregate of hook copies. Take fills it by position, so a new field needs its value
    // at the same place in that list, and a line in Restore as well.
    struct MatchServiceHooksState {
        decltype(MatchServiceHooks::Initialize) initialize;
        decltype(MatchServiceHooks::SetEnvironment) setEnvironment;
        decltype(MatchServiceHooks::IsInMatch) isInMatch;
        decltype(MatchServiceHooks::EnvironmentIsAuthorityOnly) authorityOnly;
        decltype(MatchServiceHooks::ProcessorReady) processorReady;
        decltype(MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle) removeMatch;
        decltype(MatchTypeArenaHooks::GameDataObject) gameData;
        decltype(MatchTypeArenaHooks::SetArenaTemplate) arena;
        decltype(MatchTypeArenaHooks::SetArenaRevealTemplate) reveal;
        decltype(GameDataHooks::GetMatchTypeByID) matchType;
        decltype(GameDataHooks::GetRuvanByIndex) ruvanByIndex;
        decltype(GameDataHooks::GetRuvanById) ruvanById;
        static MatchServiceHooksState Take() {
            return {MatchServiceHooks::Initialize,
                    MatchServiceHooks::SetEnvironment,
                    MatchServiceHooks::IsInMatch,
                    MatchServiceHooks::EnvironmentIsAuthorityOnly,
                    MatchServiceHooks::ProcessorReady,
                    MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle,
                    MatchTypeArenaHooks::GameDataObject,
                    MatchTypeArenaHooks::SetArenaTemplate,
                    MatchTypeArenaHooks::SetArenaRevealTemplate,
                    GameDataHooks::GetMatchTypeByID,
                    GameDataHooks::GetRuvanByIndex,
                    GameDataHooks::GetRuvanById};
        }
        // Writes each copied hook back. It reads the copies without moving them, so calling it
        // twice gives the same result.
        void Restore() {
            MatchServiceHooks::Initialize = initialize;
            MatchServiceHooks::SetEnvironment = setEnvironment;
            MatchServiceHooks::IsInMatch = isInMatch;
            MatchServiceHooks::EnvironmentIsAuthorityOnly = authorityOnly;
            MatchServiceHooks::ProcessorReady = processorReady;
            MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle = removeMatch;
            // The two events are emptied, not restored: listeners registered before the copy was
            // taken are dropped too.
            MatchServiceHooks::ManagerAdded.Clear();
            MatchServiceHooks::ManagerRemoved.Clear();
            MatchTypeArenaHooks::GameDataObject = gameData;
            MatchTypeArenaHooks::SetArenaTemplate = arena;
            MatchTypeArenaHooks::SetArenaRevealTemplate = reveal;
            GameDataHooks::GetMatchTypeByID = matchType;
            GameDataHooks::GetRuvanByIndex = ruvanByIndex;
            GameDataHooks::GetRuvanById = ruvanById;
        }
    };
    MatchServiceHooksState _match;
    std::tuple<decltype(AccountHooks::ResetProgressionRoads), decltype(AccountHooks::ResetMatchPlayerSkinIds),
               decltype(AccountHooks::RegisterSkinIdForMatchPlayerId), decltype(AccountHooks::CurrentRuvanId),
               decltype(AccountHooks::GetRuvanCurrentSkinId), decltype(AccountHooks::AccountName)>
        _account;
    // Members from here on copy the current hook through their initialisers. Each needs a matching
    // line in the destructor, since nothing else ties the copy to the hook.
    decltype(BackendConnectionHooks::Disconnect) _disconnect = BackendConnectionHooks::Disconnect;
    decltype(MatchClientHooks::ReturnAllEffects) _effects = MatchClientHooks::ReturnAllEffects;
    decltype(MatchClientHooks::ResetTouches) _touches = MatchClientHooks::ResetTouches;
    decltype(MatchClientHooks::RegisterForPool) _pool = MatchClientHooks::RegisterForPool;
    decltype(MatchNetworkServiceHooks::CancelConnectTimeout) _cancel = MatchNetworkServiceHooks::CancelConnectTimeout;
    decltype(MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities) _shutdown =
        MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities;
    decltype(PartyHooks::IsInParty) _inParty = PartyHooks::IsInParty;
    decltype(PartyHooks::GetPartyMemberDatas) _members = PartyHooks::GetPartyMemberDatas;
    decltype(PartyHooks::TryGetMemberRuvanId) _memberRuvan = PartyHooks::TryGetMemberRuvanId;
    decltype(PartyHooks::TryGetMemberSkinId) _memberSkin = PartyHooks::TryGetMemberSkinId;
    decltype(PartyHooks::OwnPublicId) _ownId = PartyHooks::OwnPublicId;
    decltype(ContentDownloadOverlayHooks::MoveToTopRight) _topRight = ContentDownloadOverlayHooks::MoveToTopRight;
    decltype(ContentDownloadOverlayHooks::MoveToBottomCenter) _bottomCenter =
        ContentDownloadOverlayHooks::MoveToBottomCenter;
};

// Forgets the shell's class-wide state (a fresh process).
inline void ResetShellState() {
    Bootstrap::ResetProcessState();
    Ruvo::Helpers::RuvoScenesManager::ResetStaticState();
    Ruvo::Helpers::AppResetManager::ResetProcessState();
    ClientStartupState::Reset();
    VersionControlUtils::ResetStaticState();
    // An empty factory replaces the one a test has set. Such a factory may capture its fixture, as
    // those in the bootstrap tests do, and must not stay behind once that fixture is gone.
    ClientLoader::SetFlowFactory({});
    ClientLoader::StartupFlowComplete = false;
    AuthorityLoader::SetFlowFactory({});
    AuthorityLoader::StartupFlowComplete = false;
    Pemrik::Utils::PromiseUtils::ResetStaticState();
    // Scene registrations are dropped as well, so a test has to register its scenes after the
    // fixture is constructed, for example in SetUp.
    Engine::SceneManager::ClearRegistrations();
    Engine::Application::SetCommandLineArgs({});
}

// A fixture with the runtime made after the shell's state was reset.
class ShellFixture {
public:
    // The hooks are already copied when this body runs, because _hooks is a member. The runtime is
    // held by pointer so that it can be created after the reset; a plain member would be
    // constructed before it.
    ShellFixture() { ResetShellState(); runtime = std::make_unique<Engine::Testing::TestRuntime>(); }
    // The runtime is destroyed while the test's hooks are still installed; _hooks restores them
    // last, after this body. Members of a derived fixture are already gone by then, so a hook that
    // may run during this teardown must not use them.
    ~ShellFixture() {
        runtime.reset();
        ResetShellState();
    }
    // Valid from the end of the constructor until the destructor starts; it dereferences the
    // pointer without a check.
    Engine::Testing::TestRuntime& Rt() { return *runtime; }

private:
    // Declared before runtime, so it is constructed first and destroyed last.
    HookRestorer _hooks;

protected:
    std::unique_ptr<Engine::Testing::TestRuntime> runtime;
};

}  // namespace ShellTesting
