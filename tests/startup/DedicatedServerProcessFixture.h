#pragma once
// This test process as a dedicated server against the dev backend and its game tables: the
// backend started, the content folder, the process stores the start-up chain fills forgotten,
// the server's command line ("--port 0"), the authority-only environment and the shell's hooks.
// The test composes the server itself (the server scenes, the whole composition or doubles),
// then adds the scenes manager; its TearDown puts the process back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/query/GQLModelsHelper.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "match/bots/AuthorityPairingSkillSettings.h"
#include "match/core/config/BotSettingsManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/NetworkQueries.h"
#include "match/core/ShellHooks.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/backend/BackendFixture.h"

namespace Ruvo::Testing {

class DedicatedServerProcessFixture : public Harlo::Quindle::Testing::BackendFixture {
protected:
    // Call from SetUp under ASSERT_NO_FATAL_FAILURE; `backendArgs` come after the game tables.
    void StartServerProcess(const std::vector<std::string>& backendArgs = {}) {
        Engine::Testing::DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = {"--quiet", "--game-tables"};
        o.extraArgs.insert(o.extraArgs.end(), backendArgs.begin(), backendArgs.end());
        backend = std::make_unique<Engine::Testing::DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        ResetStores();
        // The process's command line makes it the dedicated server (the shell reads it too).
        Engine::Application::SetCommandLineArgs({"--port", "0"});
        Bootstrap::ResetProcessState();
        ASSERT_TRUE(Bootstrap::IsDedicatedServer());
        Ruvo::Match::MatchService::SetEnvironment(Ruvo::Match::MatchEnvironment::AuthorityOnly);
        Ruvo::Match::InstallShellHooks();
        Ruvo::Match::InstallNetworkQueries();
    }
    // The scenes manager the start-up chain loads the server's scenes through.
    static void AddScenesManager() {
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
    }
    // Call from TearDown: no role, no command line, the stores forgotten, no content folder.
    static void ResetServerProcess() {
        Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return false; };
        Bootstrap::ResetProcessState();
        Engine::Application::SetCommandLineArgs({});
        ResetStores();
        Engine::Resources::SetRoot("");
    }
    static void ResetStores() {
        Ruvo::Match::MatchService::ResetForTesting();
        Ruvo::Data::BackendRuvanDataStore::ResetForTesting();
        Ruvo::Data::BackendAttacksDataStore::ResetForTesting();
        Ruvo::Match::MatchUtils::ResetForTesting();
        Ruvo::Account::RuvanLevelEconomyStore::ResetForTesting();
        Ruvo::Account::GQLModelsHelper::ResetForTesting();
        Ruvo::Account::RuvanSkinsManager::ResetForTesting();
        Ruvo::Match::Bots::BotSettingsManager::DifficultySettings.reset();
        Ruvo::Match::Bots::AuthorityPairingSkillSettings::MaxSkillPoints = 0;
    }
};

}  // namespace Ruvo::Testing
