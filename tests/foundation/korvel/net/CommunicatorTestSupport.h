#pragma once
// A frame-stepped runtime, a loopback HTTP server and a client polled by the frame loop. The
// server answers on its own thread; between frames the test waits on the client's sockets,
// in a loop bounded by real time that a passing test never reaches.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "tests/engine/http/TestHttpServer.h"
#include "tests/support/TestRuntime.h"

namespace Korvel::Net::Testing {

using Engine::Testing::TestHttpRequest;
using Engine::Testing::TestHttpResponse;

class LoopbackFixture : public ::testing::Test {
protected:
    // Answers by path; "/flaky/N" fails with 500 N times, then answers 200 "attempt <k>".
    static TestHttpResponse Route(LoopbackFixture& self, const TestHttpRequest& req) {
        const std::string& t = req.target;
        if (t.rfind("/flaky/", 0) == 0) {
            const int failures = std::stoi(t.substr(7));
            const int attempt = ++self._flakyAttempts;
            if (attempt <= failures) return TestHttpResponse::Text(500, "Internal Server Error", "try again");
            return TestHttpResponse::Text(200, "OK", "attempt " + std::to_string(attempt));
        }
        if (t == "/fail") return TestHttpResponse::Text(500, "Internal Server Error", "broken");
        if (t == "/hang") return TestHttpResponse::WithMode(TestHttpResponse::Mode::Hang);
        if (t.rfind("/echo", 0) == 0) {
            auto r = TestHttpResponse::Text(200, "OK", req.body);
            r.headers = {{"X-Method", req.method}, {"X-Seen-Type", req.headers.GetOr("Content-Type", "")}};
            return r;
        }
        return TestHttpResponse::Text(200, "OK", t.substr(1));
    }

    LoopbackFixture() {
        Engine::HttpClientSettings settings;
        settings.proxy = "";  // loopback only
        client = std::make_shared<Engine::HttpClient>(settings);
        client->AttachToFrameLoop();
    }

    // Steps frames (0.1 s of game time each) until `done` holds.
    bool PumpUntil(const std::function<bool()>& done, double limitSeconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            rt.Step(0.1);
            client->Wait(0.01);
        }
        return true;
    }

    Engine::Testing::TestRuntime rt;
    std::atomic<int> _flakyAttempts{0};
    Engine::Testing::TestHttpServer server{[this](const TestHttpRequest& r) { return Route(*this, r); }};
    std::shared_ptr<Engine::HttpClient> client;
    Engine::ScopedLogCapture log;
};

}  // namespace Korvel::Net::Testing
