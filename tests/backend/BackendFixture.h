#pragma once
// A frame-stepped runtime, the dev backend on free ports, a fresh facade and a preference
// store in a temporary folder. Between frames the test waits on real I/O (the HTTP client's
// and the link's sockets), in loops bounded by real time that a passing test never reaches.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "backend/Quindle.h"
#include "backend/codec/SocketIOUtils.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/socketio/Manager.h"
#include "tests/support/DevBackend.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace Harlo::Quindle::Testing {

class BackendFixture : public ::testing::Test {
protected:
    BackendFixture() {
        Quindle::ResetForNewRuntime();
        Engine::PlayerPrefs::Open(prefsDir.Str() + "/prefs.sqlite3");
        Engine::HttpClientSettings settings;
        settings.proxy = "";  // loopback only
        http = std::make_shared<Engine::HttpClient>(settings);
        http->AttachToFrameLoop();
    }
    ~BackendFixture() override {
        Quindle::ResetForNewRuntime();
        Quindle::LobbyClientFactory = nullptr;
        Engine::PlayerPrefs::Close();
    }

    void SetUp() override {
        Engine::Testing::DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = {"--quiet"};
        backend = std::make_unique<Engine::Testing::DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
    }

    // Initialises the facade on the dev backend, its communicator on our loopback client.
    void InitFacade() {
        Quindle::Init(backend->HttpUrl());
        Quindle::Client()->Communicator()->SetHttpClient(http);
    }

    // Steps frames (50 ms of game and real time each) until `done` holds.
    bool PumpUntil(const std::function<bool()>& done, double limitSeconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Pump();
        }
        return true;
    }
    void Pump(double dt = 0.05) {
        rt.Step(dt);
        if (waitOn) waitOn->PollFor(0.002);
        http->Wait(0.003);
    }
    template <class P>
    bool Settle(const P& promise) {
        return PumpUntil([&] { return !promise.IsPending(); });
    }

    static nlohmann::json DecodePayload(const nlohmann::json& arg) {
        return nlohmann::json::parse(*Engine::Base64::Decode(arg.get<std::string>()));
    }

    Engine::Testing::TestRuntime rt;
    Engine::Testing::TempDir prefsDir;
    std::shared_ptr<Engine::HttpClient> http;
    std::shared_ptr<Engine::SocketIO::Manager> waitOn;  // a socket manager to wait on, when set
    std::unique_ptr<Engine::Testing::DevBackend> backend;
    Engine::ScopedLogCapture log;
};

}  // namespace Harlo::Quindle::Testing
