#pragma once
// A local match against bots in the test process, with the real players, arena and bots over
// the dev backend's table files: the composition installed as the client's main() installs it
// (a test adds its own presentation in InstallPresentation), the phone hosting on loopback.
#include <unistd.h>

#include <string>
#include <vector>

#include "contracts/account/AccountHooks.h"
#include "match/composition/MatchComposition.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/ShellHooks.h"
#include "match/core/config/MatchSettings.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/match/core/ClientMatchFixture.h"
#include "tests/match/core/localplay/BackendTableFiles.h"

namespace Ruvo::Testing {

class LocalMatchFixture : public ClientMatchFixture {
protected:
    // What a test installs over the composition (the client's presentation, ...).
    virtual void InstallPresentation() {}

    void SetUp() override {
        // The composition first, as the client's main() installs it before the start-up loads
        // the tables: the characters' weapons are built by the factory it installs.
        Ruvo::Match::InstallShellHooks();
        Ruvo::Match::MatchComposition::Install();
        InstallPresentation();
        BackendTablesFromFiles();
        Ruvo::Data::BackendRuvanDataStore::LoadData().Done();
        Ruvo::Data::BackendAttacksDataStore::LoadData().Done();
        rt.Step();
        if (auto* data = Ruvo::Data::GameData::Instance()) data->AddAttacksDataToRuvans();
        AccountHooks::AccountName = [] { return std::string("Tester"); };
        ::Bootstrap::LocalPlayServerPort = 20000 + static_cast<int>(::getpid() % 20000);
        network = Ruvo::Match::Networking::MatchNetworkService::CreateNew();
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        rt.Step();
    }
    void TearDown() override {
        ::Bootstrap::LocalPlayServerPort = 0;
        Ruvo::Data::BackendTables::SetRouteForTesting(nullptr);
        Ruvo::Data::BackendRuvanDataStore::ResetForTesting();
        Ruvo::Data::BackendAttacksDataStore::ResetForTesting();
    }

    // The phone's rows with `matchType` lasting `seconds`.
    static void ShortMatch(const std::string& matchType, int seconds) {
        auto rows = Ruvo::Match::MatchSettings::BuiltInRows();
        for (auto& row : rows)
            if (row.match_type == matchType) row.max_match_time = seconds;
        Ruvo::Match::MatchSettingsStore::SetData(rows);
    }
    // The local player plays `ruvanId` in the look `skinId` (the empty text: the character's own).
    Ruvo::Match::MatchManager* RunUntilFightStart(const std::string& matchType, int slots,
                                                  const std::string& ruvanId = "blaze",
                                                  const std::string& skinId = "") {
        using Ruvo::Match::MatchManager;
        // The slots as the login reply gives them to the match type.
        auto* type = Ruvo::Data::GameData::Instance()->GetMatchTypeByID(matchType);
        if (type->MaxParticipants() != slots) type->SetMaxTeamSizeAndCount(1, slots);
        Ruvo::Match::LocalPlayManager::StartLocalPlay(matchType, false, ruvanId, skinId, 0.0f, std::nullopt, false);
        const bool started = rt.StepUntil(
            [] {
                auto* m = MatchManager::Current();
                return m && m->ClientGameStartData && m->ClientServerTime() >= m->ClientGameStartData->GameStartTime;
            },
            30 * 30, 1.0 / 30.0);
        EXPECT_TRUE(started) << "the local match never reached its start";
        return started ? MatchManager::Current() : nullptr;
    }

    Ruvo::Match::Networking::MatchNetworkService* network = nullptr;
};

}  // namespace Ruvo::Testing
