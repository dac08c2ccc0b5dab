#pragma once
// A run of the picture cache: a runtime on a manual clock whose wall clock reads the real
// time (cache files carry real birth times), a persistent data folder of its own, and an HTTP
// client polled by the frame loop. Restart() is the next run of the program on the same folder.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "meta/utils/ImageDownloadUtils.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace ImageCacheTesting {

using Ruvo::OutOfMatch::Utils::ImageDownloadUtils;

// Answers each path with what a test set for it (404 otherwise) and counts the requests.
class PictureServer {
public:
    PictureServer()
        : _server([this](const Engine::Testing::TestHttpRequest& r) {
              std::lock_guard lock(_mutex);
              ++_counts[r.target];
              auto it = _answers.find(r.target);
              return it == _answers.end() ? Engine::Testing::TestHttpResponse::Text(404, "Not Found", "no") : it->second;
          }) {}
    void Serve(const std::string& path, Engine::Testing::TestHttpResponse answer) {
        std::lock_guard lock(_mutex);
        _answers[path] = std::move(answer);
    }
    void Serve(const std::string& path, const std::string& bytes) { Serve(path, Engine::Testing::TestHttpResponse::Text(200, "OK", bytes)); }
    int Count(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _counts[path];
    }
    std::string Url(const std::string& path) const { return _server.Url(path); }

private:
    std::mutex _mutex;
    std::map<std::string, Engine::Testing::TestHttpResponse> _answers;
    std::map<std::string, int> _counts;
    Engine::Testing::TestHttpServer _server;
};

class ImageCacheFixture : public ::testing::Test {
protected:
    ImageCacheFixture() { Start(); }
    ~ImageCacheFixture() override {
        client.reset();
        rt.reset();
    }

    void Start() {
        rt.emplace();
        rt->wallClock.Set(std::chrono::system_clock::now());
        Engine::Application::SetPersistentDataPath(data.Str());
        client = std::make_shared<Engine::HttpClient>(Engine::Testing::LocalSettings());
        client->AttachToFrameLoop();
        ImageDownloadUtils::SetHttpClient(client);
    }
    void Restart() {
        client.reset();
        rt.reset();
        Start();
    }

    // Steps frames, waiting on the client's sockets between them, until `done` holds (bounded
    // in frames and, through the client's wait, in real time).
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            client->Wait(0.01);
            rt->Step();
        }
        return done();
    }
    template <class T>
    bool StepUntilSettled(const Engine::Promise<T>& p) {
        return StepUntil([&] { return !p.IsPending(); });
    }

    std::string CacheFolder() const { return data.Str() + "/ruvo_image_cache"; }

    Engine::Testing::TempDir data{"ruvo-imgcache"};
    std::optional<Engine::Testing::TestRuntime> rt;
    std::shared_ptr<Engine::HttpClient> client;
    Engine::ScopedLogCapture log;
};

}  // namespace ImageCacheTesting
