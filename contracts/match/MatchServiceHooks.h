#pragma once
// What the shell needs of the match core: the match service's process-wide set-up, its
// in-match flag and manager events, leaving a running match, and the match types' arena
// templates. Match core installs the real operations (Ruvo::Match::InstallShellHooks, called
// by the program at start); until then each one is the harmless default given here (no match
// is ever running).
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "contracts/HookList.h"
#include "contracts/match/MatchEnvironment.h"

// The match physics layer-mask settings asset (owned by match core).
namespace Ruvo::Match::Core {
class RuvoLayerMaskSettings;
}
using RuvoLayerMaskSettings = Ruvo::Match::Core::RuvoLayerMaskSettings;

// Why a running match is left.
enum class RemoveMatchReason {
    BadConnection = 0,
    ExitSpectateMode = 1,
    GotMatchResults = 2,
    WaitingForMatchResults = 3,
    EndedRewardedLocalPlayMatch = 4,
    ManualQuit = 5,
    QuindleQuit = 6,
};

// The process's match environment.
using MatchEnvironment = Ruvo::Match::MatchEnvironment;

class MatchServiceHooks {
public:
    // MatchService.Initialize(layerMaskSettings): kept for the whole process. Absent settings
    // raise "MatchService.Initialize: Layer mask settings cannot be null" (the default does
    // that check and keeps nothing else).
    static inline std::function<void(std::shared_ptr<const RuvoLayerMaskSettings>)> Initialize =
        [](std::shared_ptr<const RuvoLayerMaskSettings> settings) {
            if (!settings) throw std::invalid_argument("MatchService.Initialize: Layer mask settings cannot be null");
        };
    // The layer-mask settings asset the loaders hand to Initialize (match core reads it from
    // content); none until match core installs it.
    static inline std::function<std::shared_ptr<const RuvoLayerMaskSettings>()> LayerMaskSettingsAsset =
        []() -> std::shared_ptr<const RuvoLayerMaskSettings> { return nullptr; };
    // MatchService's environment (the server loader sets AuthorityOnly).
    static inline std::function<void(MatchEnvironment)> SetEnvironment = [](MatchEnvironment) {};
    // MatchService.IsInMatch: true from the match manager's registration to its unregistration.
    static inline std::function<bool()> IsInMatch = [] { return false; };
    // MatchService.EnvironmentIsAuthorityOnly.
    static inline std::function<bool()> EnvironmentIsAuthorityOnly = [] { return false; };
    // MatchService.ProcessorReady.
    static inline std::function<bool()> ProcessorReady = [] { return false; };
    // MatchService.Manager.RemoveMatchAndLoadNextSceneBundle(reason).
    static inline std::function<void(RemoveMatchReason)> RemoveMatchAndLoadNextSceneBundle = [](RemoveMatchReason) {};

    // MatchService.ManagerAdded / ManagerRemoved, raised by match core.
    static inline Contracts::HookList ManagerAdded;
    static inline Contracts::HookList ManagerRemoved;
};

namespace Engine {
class GameObject;
}

// The match types' arena templates (MatchTypeData through GameData). Templates are engine
// template names; an empty visual template means none.
// What the loading screen reads of a match type (MatchTypeData).
struct MatchTypeInfo {
    bool IsTeamBasedMatch = false;  // MaxPartySize > 1
    int MaxParticipants = 0;        // team size times team count
    int MaxPartySize = 1;           // players per team
    std::string Instructions;       // may hold "{0}" for the currency word
};

// What the shell reads of a character (RuvanData).
struct RuvanInfo {
    std::string RuvanId;
    int ObsoleteIndex = 0;
    std::string FullBodyPortrait;  // sprite name
};

// GameData's look-ups; none until the game data exists.
class GameDataHooks {
public:
    // GameData.GetMatchTypeByID(id).
    static inline std::function<std::optional<MatchTypeInfo>(const std::string& id)> GetMatchTypeByID =
        [](const std::string&) -> std::optional<MatchTypeInfo> { return std::nullopt; };
    // GameData.GetRuvanByIndex(index).
    static inline std::function<std::optional<RuvanInfo>(int index)> GetRuvanByIndex =
        [](int) -> std::optional<RuvanInfo> { return std::nullopt; };
    // GameData.GetRuvanById(ruvanId).
    static inline std::function<std::optional<RuvanInfo>(const std::string& ruvanId)> GetRuvanById =
        [](const std::string&) -> std::optional<RuvanInfo> { return std::nullopt; };
};

class MatchTypeArenaHooks {
public:
    // GameData.instance's object: the parent of loaded content instances and arena assets
    // (none until the game data exists).
    static inline std::function<Engine::GameObject*()> GameDataObject = []() -> Engine::GameObject* {
        return nullptr;
    };
    // MatchTypeData.SetMatchTypeArenaTemplate / SetMatchTypeArenaTournamentTemplates of the
    // match type `matchType`.
    static inline std::function<void(const std::string& matchType, int arenaLayoutId, bool isTournament,
                                     const std::string& layoutTemplate, const std::string& visualTemplate)>
        SetArenaTemplate = [](const std::string&, int, bool, const std::string&, const std::string&) {};
    // MatchTypeData._arenaRevealTemplate of the match type.
    static inline std::function<void(const std::string& matchType, const std::string& revealTemplate)>
        SetArenaRevealTemplate = [](const std::string&, const std::string&) {};
};
