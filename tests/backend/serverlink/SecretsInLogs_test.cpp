// Auth keys, match secrets, prize codes and the link's credential never reach the log, not
// even inside a Base64 payload: the login and the socket paths run against the dev backend
// with every codec log switch on, and the captured log is searched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/Quindle.h"
#include "backend/codec/SocketIOUtils.h"
#include "backend/http/LoginAdapters.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/core/Base64.h"
#include "tests/backend/BackendFixture.h"

using namespace Harlo::Quindle;
using nlohmann::json;

namespace {

class GameLoginRequest : public Core::RegisterRequest {
public:
    std::optional<std::string> d_id = std::string("device-for-secrets-test");
    std::string GetUrl() const override { return "/device_id_login"; }
    QUINDLE_REQUEST_FIELDS(GameLoginRequest, Core::RegisterRequest, d_id)
};

struct PrizeBody {
    std::string auth_key;
    std::string secret_prize_code;
    QUINDLE_FIELDS(PrizeBody, auth_key, secret_prize_code)
};

struct AnyReply {
    int status = 0;
    QUINDLE_FIELDS(AnyReply, status)
};

// Every needle, as text and inside every Base64 run of the line.
void ExpectNowhere(const Engine::CaptureLogSink& sink, const std::vector<std::string>& needles) {
    for (const auto& line : sink.Lines()) {
        const std::string& t = line.text;
        for (const auto& needle : needles) {
            ASSERT_EQ(t.find(needle), std::string::npos) << needle << " in: " << t;
            for (size_t i = 0; i < t.size(); ++i) {
                if (!Engine::Base64::IsAlphabetChar(t[i]) || (i > 0 && Engine::Base64::IsAlphabetChar(t[i - 1]))) continue;
                size_t j = i;
                while (j < t.size() && (Engine::Base64::IsAlphabetChar(t[j]) || t[j] == '=')) ++j;
                if (auto decoded = Engine::Base64::Decode(std::string_view(t).substr(i, j - i))) {
                    ASSERT_EQ(decoded->find(needle), std::string::npos) << needle << " encoded in: " << t;
                }
            }
        }
    }
}

class SecretsInLogs : public Testing::BackendFixture {
protected:
    SecretsInLogs() {
        Engine::Log::SetMinLevel(Engine::LogLevel::Debug);
        Utils::SocketIOUtils::LogUndecodedResponses = true;
        QuindleUtils::LogDebug = true;
    }
    ~SecretsInLogs() override {
        Utils::SocketIOUtils::LogUndecodedResponses = false;
        QuindleUtils::LogDebug = false;
    }
};

}  // namespace

TEST_F(SecretsInLogs, TheLoginAndSocketPathsLogNoSecret) {
    InitFacade();
    auto login = Quindle::Endpoints()->LoginOrRegister.Call<Core::LoginResponse>(std::make_shared<GameLoginRequest>());
    ASSERT_TRUE(Settle(login));
    ASSERT_TRUE(login.IsResolved()) << Engine::ErrorMessage(login.GetError());
    const std::string authKey = Quindle::Client()->Session().AuthKey.value_or("");
    ASSERT_GE(authKey.size(), 16u);
    // An authenticated call sends the key in its body.
    auto update = Quindle::Endpoints()->Generic.Call<Core::BaseResponse>(std::make_shared<Core::SetTutorialRequest>());
    ASSERT_TRUE(Settle(update));

    Quindle::InitServerLink();
    auto* link = Quindle::ServerLink();
    auto connected = link->Connect(backend->LinkUrl(), "link-credential-secret-9");
    waitOn = link->Connection()->Io();
    ASSERT_TRUE(Settle(connected));
    std::vector<std::string> configs;
    link->InitializeGameRequested.Add([&](const std::string& c) { configs.push_back(c); });
    backend->Post("/__test/link/initialize_game",
                  {{"config", {{"match_id", "m-1"}, {"secret", "join-secret-314"}, {"auth_key", authKey}}}});
    ASSERT_TRUE(PumpUntil([&] { return !configs.empty(); }));
    EXPECT_NE(configs[0].find("join-secret-314"), std::string::npos);  // the game gets it

    backend->Post("/__test/link/call_reply",
                  {{"ep", "claim_prize"}, {"reply", {{"status", 0}, {"secret_prize_code", "PRIZE-CODE-2718"}}}});
    auto call = link->Call<AnyReply>("claim_prize", PrizeBody{authKey, "PRIZE-CODE-2718"});
    ASSERT_TRUE(Settle(call));
    ASSERT_TRUE(call.IsResolved());
    // The payload that carries them was logged (masked) rather than left out.
    EXPECT_TRUE(log.Contains("Quindle: ServerLink: Call: claim_prize, payload: "));

    EXPECT_TRUE(log.Contains("***"));
    ExpectNowhere(log.Sink(), {authKey, "join-secret-314", "PRIZE-CODE-2718", "link-credential-secret-9"});
}
