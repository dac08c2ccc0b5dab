// The client's match controls installed as main() installs them, in a local match with the
// real players, arena and bots: the match scene's camera is the match's, and the start flow
// brings it onto the local player and keeps it there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "contracts/account/AccountHooks.h"
#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Time.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/input/UserTouchManager.h"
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

namespace {

using Ruvo::Match::LocalPlayManager;
using Ruvo::Match::MatchManager;

class LocalMatchCameraTest : public Ruvo::Testing::ClientMatchFixture {
protected:
    // The backend's tables from the dev backend's files ("from <table>", filters ignored).
    static void TablesFromFiles() {
        Ruvo::Data::BackendTables::SetRouteForTesting([](const std::string& query, Ruvo::Data::BackendFetch) {
            std::string table = query.substr(5);
            table = table.substr(0, table.find(' '));
            Ruvo::Data::BackendTableReply reply;
            for (const char* dir : {"/devbackend/fixtures/tables/", "/devbackend/tables/"}) {
                std::ifstream in(std::string(RUVO_SOURCE_DIR) + dir + table + ".json");
                if (!in) continue;
                const auto rows = nlohmann::json::parse(in);
                reply.items = rows.get<std::vector<nlohmann::json>>();
                reply.count = static_cast<int>(rows.size());
                break;
            }
            return Engine::Promise<Ruvo::Data::BackendTableReply>::Resolved(reply);
        });
    }
    void SetUp() override {
        TablesFromFiles();
        Ruvo::Data::BackendRuvanDataStore::LoadData().Done();
        Ruvo::Data::BackendAttacksDataStore::LoadData().Done();
        rt.Step();
        if (auto* data = Ruvo::Data::GameData::Instance()) data->AddAttacksDataToRuvans();
        Ruvo::Match::InstallShellHooks();
        Ruvo::Match::MatchComposition::Install();
        Ruvo::Match::InstallMatchControls();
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
    MatchManager* RunUntilFightStart(const std::string& matchType, int slots) {
        // The slots as the login reply gives them to the match type.
        auto* type = Ruvo::Data::GameData::Instance()->GetMatchTypeByID(matchType);
        if (type->MaxParticipants() != slots) type->SetMaxTeamSizeAndCount(1, slots);
        LocalPlayManager::StartLocalPlay(matchType, false, "blaze", "", 0.0f, std::nullopt, false);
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

}  // namespace

TEST_F(LocalMatchCameraTest, TheMatchSceneCameraFollowsTheLocalPlayerFromTheStart) {
    ASSERT_NE(Ruvo::Match::UserTouchManager::Instance(), nullptr);
    ShortMatch("battle_royale", 20);
    MatchManager* m = RunUntilFightStart("battle_royale", 10);
    ASSERT_NE(m, nullptr);
    auto* camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr) << "the match scene has no camera";
    EXPECT_EQ(Ruvo::Match::IMatchCameraManager::Instance(), camera);
    const auto* local = m->LocalPlayer();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(camera->CurrentTargetPlayerId(), local->Id());
    rt.StepFrames(90, 1.0 / 30.0);
    EXPECT_FALSE(camera->DuringMatchStartAnimation());
    glm::vec3 d = camera->ContainerPosition() - local->SceneObject().GetTransform().Position();
    d.y = 0.0f;
    EXPECT_LT(glm::length(d), 1.0f) << "the camera is not over the local player";
    EXPECT_TRUE(camera->IsPositionInScreenView(local->SceneObject().GetTransform().Position()));
    EXPECT_NEAR(camera->Rig()->Angle(), camera->Settings().BaseAngle, 1e-2f);
}
