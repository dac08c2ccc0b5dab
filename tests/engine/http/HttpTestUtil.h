#pragma once
// Helpers of the HTTP client tests: settings that ignore any proxy of the environment and
// bounded polling of the client's real sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "engine/http/HttpClient.h"

namespace Engine::Testing {

inline HttpClientSettings LocalSettings() {
    HttpClientSettings s;
    s.proxy = "";  // loopback only: never through a proxy of the environment
    return s;
}

// Polls `client` (waiting on its sockets between polls) until `done` holds or `limitSeconds`
// of real time passed. The limit only bounds a broken test; a passing one never reaches it.
inline bool PumpUntil(HttpClient& client, const std::function<bool()>& done, double limitSeconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    client.Poll();
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        client.Wait(0.05);
        client.Poll();
    }
    return true;
}

// Sends `request` and waits for its one result; fails the test when it does not settle or
// settles more than once.
inline HttpResponse SendAndWait(HttpClient& client, HttpRequest request, double limitSeconds = 20.0) {
    int calls = 0;
    HttpResponse result;
    client.Send(std::move(request), [&](const HttpResponse& r) {
        ++calls;
        result = r;
    });
    EXPECT_TRUE(PumpUntil(client, [&] { return calls > 0; }, limitSeconds)) << "the request never settled";
    client.Poll();
    EXPECT_EQ(calls, 1);
    return result;
}

}  // namespace Engine::Testing
