/*
 * Gives account tests a logged-in client and the raw JSON it logged in with. SetUp clears static
 * account state, then installs the account hooks and services the tests load through. Login sends
 * a fixed device id and hands back the reply body, which tests feed to InitAccount. Await turns a
 * pending or rejected promise into a fatal test failure.
 */
#pragma once
// A client with no screen against the dev backend with the game's tables: the device login of
// the game (the whole reply kept), the account's client installs, and waits that step frames
// until a promise settles.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/http/QuindleRequests.h"
#include "backend/http/QuindleResponses.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/query/GQLModelsHelper.h"
#include "meta/account/AccountCoreInstall.h"
#include "meta/account/AccountServicesInstall.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/backend/lobby/LobbyFixture.h"

namespace Ruvo::Testing {

using nlohmann::json;

class GameLoginRequest : public Harlo::Quindle::Core::RegisterRequest {
public:
    // The same id goes out with each login, so a second Login() is expected to reach the account
    // the first one made.
    std::optional<std::string> d_id = std::string("headless-phone");
    std::string GetUrl() const override { return "/device_id_login"; }
    QUINDLE_REQUEST_FIELDS(GameLoginRequest, Harlo::Quindle::Core::RegisterRequest, d_id)
};

// The whole login reply, as the account is built from it.
class GameLoginReply : public Harlo::Quindle::Core::LoginResponse {
public:
    json body;
    // The base fills its own fields first; the copy keeps the rest, such as "resources" and
    // "models", for tests to read.
    void FillFields(const json& reply) override {
        LoginResponse::FillFields(reply);
        body = reply;
    }
};

class AccountDevBackendFixture : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp so that it already sees the argument.
        moreBackendArgs = {"--game-tables"};
        LobbyFixture::SetUp();
        // Static state outlives a single test in the process, so it is cleared before anything is
        // installed.
        Account::RuvanLevelEconomyStore::ResetForTesting();
        Account::GQLModelsHelper::ResetForTesting();
        Account::RuvanSkinsManager::ResetForTesting();
        Account::ProgressionRoadsManager::ResetForTesting();
        Account::InstallAccountCore();
        Account::InstallAccountServices();
        Account::ClientServices::Initialize();
    }
    void TearDown() override {
        Account::RuvanLevelEconomyStore::ResetForTesting();
        Account::GQLModelsHelper::ResetForTesting();
        Harlo::Quindle::Lobby::QuindleMatchMetadataStore::Metadata.reset();
    }

    json Login() {
        auto login = Harlo::Quindle::Quindle::Endpoints()->LoginOrRegister.Call<GameLoginReply>(
            std::make_shared<GameLoginRequest>());
        EXPECT_TRUE(Settle(login));
        EXPECT_TRUE(login.IsResolved()) << Engine::ErrorMessage(login.GetError());
        // The checks above are non-fatal, so a rejected login still returns, with an empty object
        // that has no "id".
        return login.IsResolved() ? login.Value()->body : json::object();
    }
    // A fatal assertion leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test too.
    template <class P>
    void Await(P promise, const char* what) {
        ASSERT_TRUE(Until([&] { return !promise.IsPending(); })) << what;
        ASSERT_TRUE(promise.IsResolved()) << what << ": " << Engine::ErrorMessage(promise.GetError());
    }
};

}  // namespace Ruvo::Testing
