#pragma once
// A client-side account set-up for the manager's tests: game data with two player characters
// and one NPC, a preference store in a temporary folder, the lobby's announcement queue
// recorded, the current character and the lobby's match type under the test's control.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/account/AccountHooks.h"
#include "contracts/lobby/AccountGainAnnouncements.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/MatchContext.h"
#include "meta/account/AccountManager.h"
#include "meta/account/AccountManagerHooks.h"
#include "meta/account/GQLModelsHelper.h"
#include "tests/match/core/GameDataFixture.h"
#include "tests/support/TempDir.h"

namespace Ruvo::Testing {

struct RecordedAnnouncement {
    AccountGainAnnouncement announcement;
    std::string scene;
};

class AccountFixture : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        Engine::PlayerPrefs::Open(prefsDir.File("prefs.sqlite3"));
        Data::GameData* data = MakeGameDataWithMatchTypes(false);
        data->AddRuvanData(Row("zuko", 0), false);
        data->AddRuvanData(Row("kappa", 1), false);
        data->AddRuvanData(Row("guard", 2), true);
        LobbyAnnouncementHooks::EnqueuePendingAnnouncement = [this](const AccountGainAnnouncement& a,
                                                                     const std::string& scene) {
            announced.push_back({a, scene});
        };
        AccountHooks::CurrentRuvanId = [this] { return current; };
        Account::GQLModelsHelper::MatchBoxEconomySettings = Account::MatchBoxEconomySettings{10};
        Infrastructure::Services::MatchContext::SetLobbySelectedMatchTypeId("coin_rush");
        Infrastructure::Services::MatchContext::SetLastStartedMatchTypeId("coin_rush");
    }
    void TearDown() override {
        LobbyAnnouncementHooks::EnqueuePendingAnnouncement = [](const AccountGainAnnouncement&, const std::string&) {};
        AccountHooks::CurrentRuvanId = [] { return std::string(); };
        Account::GQLModelsHelper::ResetForTesting();
        Infrastructure::Services::MatchContext::ResetForTesting();
        Match::MatchSettingsStore::ResetForTesting();
        Engine::PlayerPrefs::Close();
        GameDataFixture::TearDown();
    }

    static Data::BackendRuvanData Row(const std::string& id, int index) {
        Data::BackendRuvanData row;
        row.ruvan_id = id;
        row.obsolete_index = index;
        return row;
    }

    // The dev backend's login reply, with its character renamed to one of ours.
    static nlohmann::json LoginJson() {
        std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/fixtures/device_id_login.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at; (at = text.find("ruvan_scout")) != std::string::npos;) text.replace(at, 11, "zuko");
        nlohmann::json reply = nlohmann::json::parse(text);
        reply["id"] = "acc-1";
        reply["name"] = "Pim";
        reply["public_id"] = "pub-1";
        return reply;
    }

    // A manager initialised from the login reply, with zuko current.
    void Login(Account::AccountManager& manager, const nlohmann::json& reply = LoginJson()) {
        manager.InitAccount(reply);
        current = "zuko";
    }

    std::vector<RecordedAnnouncement> Taken() { return std::exchange(announced, {}); }

    Engine::Testing::TempDir prefsDir{"ruvo-account"};
    std::vector<RecordedAnnouncement> announced;
    std::string current;
};

}  // namespace Ruvo::Testing
