#pragma once
// The lobby client against the dev backend over real socket.io: a registered account's HTTP
// session, the facade building the real lobby client, and frames stepped on the test clock
// while the test waits on real I/O. The dev backend pings often (so a test clock that runs
// ahead of the wall clock never sees a heartbeat time-out).
#include <string>
#include <vector>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/lobby/session/QuindleSession.h"
#include "tests/backend/BackendFixture.h"

namespace Harlo::Quindle::Testing {

class LobbyFixture : public BackendFixture {
protected:
    using Lobby_ = Lobby::QuindleLobbyClient;
    using State = Lobby::Core::LobbyClientState;

    ~LobbyFixture() override {
        Lobby::QuindlePartyStore::ClearParty();
        Lobby::QuindlePartyStore::ClearInvites();
        Lobby::Session::QuindleSession::Clear();
        Lobby::Session::QuindleSession::ResetForNewRuntime();
        Lobby_::LastAuthResponse.reset();
    }

    void SetUp() override {
        Engine::Testing::DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = {"--quiet", "--ping-interval", "100", "--ping-timeout", "60000"};
        for (const auto& a : moreBackendArgs) o.extraArgs.push_back(a);
        backend = std::make_unique<Engine::Testing::DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
        Lobby_::InstallAsFacadeLobby();
        InitFacade();
        lobby = Lobby_::Main();
        ASSERT_NE(lobby, nullptr);
        ASSERT_EQ(Quindle::Lobby(), lobby);
        account = Register();
        auto& session = Quindle::Client()->Session();
        session.AccountId = account["id"].get<std::string>();
        session.AuthKey = account["auth"].get<std::string>();
        session.PublicId = account["public_id"].get<std::string>();
        session.Name = "Tester";
    }

    nlohmann::json Register() { return backend->Post("/register"); }
    std::string AccountId() const { return account["id"]; }
    std::string PublicId() const { return account["public_id"]; }

    // Steps frames until the socket exists, then waits on its manager too.
    void WatchSocket() {
        if (!waitOn && lobby->Connection()) waitOn = lobby->Connection()->Io();
    }
    bool Until(const std::function<bool()>& done, double dt = 0.05, double limitSeconds = 25.0) {
        return PumpUntil(
            [&] {
                WatchSocket();
                return done();
            },
            limitSeconds, dt);
    }
    bool PumpUntil(const std::function<bool()>& done, double limitSeconds, double dt) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Pump(dt);
        }
        return true;
    }
    // Steps `seconds` of game (and real) time.
    void Advance(double seconds, double dt = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            WatchSocket();
            Pump(dt);
        }
    }

    void ConnectAndAuthenticate() {
        auto connected = lobby->Connect(true);
        ASSERT_TRUE(Until([&] { return !connected.IsPending(); }));
        ASSERT_TRUE(connected.IsResolved()) << Engine::ErrorMessage(connected.GetError());
        ASSERT_EQ(lobby->State(), State::Authenticated);
    }

    // The names of the events the backend received on the lobby, in order (`only`: just these).
    std::vector<std::string> ReceivedNames(const std::vector<std::string>& only = {}) {
        std::vector<std::string> names;
        for (const auto& r : backend->Get("/__test/received", {{"kind", "event"}, {"nsp", "/mm"}})) {
            const std::string e = r["event"];
            if (only.empty() || std::find(only.begin(), only.end(), e) != only.end()) names.push_back(e);
        }
        return names;
    }
    std::vector<nlohmann::json> ReceivedPayloads(const std::string& event) {
        std::vector<nlohmann::json> out;
        for (const auto& r : backend->Received(event)) out.push_back(DecodePayload(r["args"][0]));
        return out;
    }
    void Script(const std::string& event, const nlohmann::json& steps) {
        backend->Post("/__test/lobby/script", {{"event", event}, {"steps", steps}});
    }
    void DropSocket(const std::string& mode = "transport") {
        backend->Post("/__test/disconnect", {{"nsp", "/mm"}, {"mode", mode}});
        ASSERT_TRUE(Until([&] { return !lobby->IsConnected(); }));
    }

    Lobby_* lobby = nullptr;
    nlohmann::json account;
    // Further dev backend arguments of a fixture built on this one (set before SetUp).
    std::vector<std::string> moreBackendArgs;
};

}  // namespace Harlo::Quindle::Testing
