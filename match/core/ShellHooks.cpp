/*
 * Connects the contract hooks to the match service, the match manager and the game data, so that
 * callers need only the contract headers. Most hooks look up their target on each call, which lets
 * them be installed before a manager or the game data exists. Lookups answer with small value
 * copies or an empty optional, and setters without a target do nothing. Layer masks go the other
 * way: the asset hook loads them, and the caller passes them back through Initialize. Manager
 * events are relayed from the service to the hooks.
 */
#include "match/core/ShellHooks.h"

#include <memory>
#include <stdexcept>

#include "backend/codec/JsonRecord.h"
#include "contracts/match/MatchServiceHooks.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/RuvanData.h"

namespace Ruvo::Match {

namespace {

constexpr const char* kLayerMaskSettingsResource = "Settings/RuvoLayerMaskSettings";

// A missing resource is logged and gives null, which the Initialize hook refuses with an
// exception.
std::shared_ptr<const Core::RuvoLayerMaskSettings> LoadLayerMaskSettings() {
    auto json = Engine::Resources::Load(kLayerMaskSettingsResource);
    if (!json) {
        Engine::Log::Error(std::string("MatchService: no layer mask settings at ") + kLayerMaskSettingsResource);
        return nullptr;
    }
    auto settings = std::make_shared<Core::RuvoLayerMaskSettings>();
    Harlo::Quindle::Utils::JsonRecord::FromJson(*json, *settings, Harlo::Quindle::Utils::JsonMode::Http);
    return settings;
}

// Copies out the few fields the shell needs; a null pointer, meaning nothing was found, becomes an
// empty optional.
std::optional<RuvanInfo> ToInfo(const std::shared_ptr<::Ruvo::Data::RuvanData>& ruvan) {
    if (!ruvan) return std::nullopt;
    return RuvanInfo{ruvan->RuvanId(), ruvan->ObsoleteIndex(), ruvan->FullBodyPortrait()};
}

}  // namespace

void InstallShellHooks() {
    MatchScene::Register();
    MatchServiceHooks::LayerMaskSettingsAsset = [] {
        // A function-local static, so loading happens on the first call and not at installation.
        // The result is kept for the process, including a null one, so a failed load is not tried
        // again.
        static std::shared_ptr<const Core::RuvoLayerMaskSettings> settings = LoadLayerMaskSettings();
        return settings;
    };
    MatchServiceHooks::Initialize = [](std::shared_ptr<const RuvoLayerMaskSettings> settings) {
        // Fails here, at the call, rather than later when a mask is first read through the stored
        // pointer.
        if (!settings) throw std::invalid_argument("MatchService.Initialize: Layer mask settings cannot be null");
        // The service keeps a plain pointer for the whole process: keep the settings alive too.
        static std::shared_ptr<const RuvoLayerMaskSettings> kept;
        kept = settings;
        MatchService::Initialize(kept.get());
    };
    MatchServiceHooks::SetEnvironment = [](MatchEnvironment environment) { MatchService::SetEnvironment(environment); };
    MatchServiceHooks::IsInMatch = [] { return MatchService::IsInMatch(); };
    MatchServiceHooks::EnvironmentIsAuthorityOnly = [] { return MatchService::EnvironmentIsAuthorityOnly(); };
    MatchServiceHooks::ProcessorReady = [] { return MatchService::ProcessorReady(); };
    MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle = [](RemoveMatchReason reason) {
        // The service hands out a more general manager type, while leaving the match belongs to
        // MatchManager. With no manager, or one of another type, the cast gives null and the
        // request is dropped. PingTracker leaves a bad connection through this hook.
        if (auto* manager = dynamic_cast<MatchManager*>(MatchService::Manager()))
            manager->RemoveMatchAndLoadNextSceneBundle(reason);
    };
    // Assigning a hook again just replaces it, but Add appends a handler. Without this flag a
    // second installation would raise each manager event twice.
    static bool relayed = false;
    if (!relayed) {
        relayed = true;
        MatchService::ManagerAdded.Add([] { MatchServiceHooks::ManagerAdded.Raise(); });
        MatchService::ManagerRemoved.Add([] { MatchServiceHooks::ManagerRemoved.Raise(); });
    }

    // Both a missing game data object and an unknown id give an empty optional, so the caller
    // cannot tell them apart.
    GameDataHooks::GetMatchTypeByID = [](const std::string& id) -> std::optional<MatchTypeInfo> {
        auto* gameData = ::Ruvo::Data::GameData::Instance();
        auto* type = gameData ? gameData->GetMatchTypeByID(id) : nullptr;
        if (!type) return std::nullopt;
        return MatchTypeInfo{type->IsTeamBasedMatch(), type->MaxParticipants(), type->MaxPartySize(),
                             type->Instructions()};
    };
    GameDataHooks::GetRuvanByIndex = [](int index) -> std::optional<RuvanInfo> {
        auto* gameData = ::Ruvo::Data::GameData::Instance();
        return gameData ? ToInfo(gameData->GetRuvanByIndex(index)) : std::nullopt;
    };
    GameDataHooks::GetRuvanById = [](const std::string& id) -> std::optional<RuvanInfo> {
        auto* gameData = ::Ruvo::Data::GameData::Instance();
        return gameData ? ToInfo(gameData->GetRuvanById(id)) : std::nullopt;
    };
    // Returns a plain pointer that the caller does not own, or null while there is no game data.
    MatchTypeArenaHooks::GameDataObject = []() -> Engine::GameObject* {
        auto* gameData = ::Ruvo::Data::GameData::Instance();
        return gameData ? &gameData->GetGameObject() : nullptr;
    };
    MatchTypeArenaHooks::SetArenaTemplate = [](const std::string& matchType, int arenaLayoutId, bool isTournament,
                                               const std::string& layoutTemplate, const std::string& visualTemplate) {
        auto* gameData = ::Ruvo::Data::GameData::Instance();
        auto* type = gameData ? gameData->FindMatchType(matchType) : nullptr;
        // An unknown match type is skipped silently, so one unfamiliar entry does not disturb the
        // others.
        if (!type) return;
        ::Ruvo::Data::matchTypeArenaTemplate pair{layoutTemplate, visualTemplate};
        // Tournament and regular templates are stored through separate setters under the same
        // layout id, so setting one is a separate step from setting the other.
        if (isTournament)
            type->SetMatchTypeArenaTournamentTemplates(arenaLayoutId, pair);
        else
            type->SetMatchTypeArenaTemplate(arenaLayoutId, pair);
    };
    MatchTypeArenaHooks::SetArenaRevealTemplate = [](const std::string& matchType, const std::string& revealTemplate) {
        auto* gameData = ::Ruvo::Data::GameData::Instance();
        if (auto* type = gameData ? gameData->FindMatchType(matchType) : nullptr) type->SetArenaRevealTemplate(revealTemplate);
    };
}

}  // namespace Ruvo::Match
