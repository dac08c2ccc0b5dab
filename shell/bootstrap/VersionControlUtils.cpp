/*
 * Serves the client properties document from a timed cache, a fetch in progress or a new walk over
 * the release's addresses. AddressLoop takes the addresses in order and runs one SingleDownload at
 * a time; an attempt reports through its own promise, and the first that resolves settles the text
 * promise. DownloadProperties then parses the text, fills the cache and hands the result to its
 * callers. The cache, the shared promise and the client are static and are cleared together by
 * ResetStaticState.
 */
#include "shell/bootstrap/VersionControlUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "foundation/pemrik/CoroutineUtils.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/UrlPolicy.h"

using Pemrik::Utils::CoroutineUtils;
using Pemrik::Utils::PromiseUtils;

namespace {
struct ResetRegistration {
    ResetRegistration() {
        Engine::Runtime::AddResetHandler("VersionControlUtils", [] { VersionControlUtils::ResetStaticState(); });
    }
};
}  // namespace

void VersionControlUtils::SetHttpClient(std::shared_ptr<Engine::HttpClient> client) { _client = std::move(client); }

void VersionControlUtils::ResetStaticState() {
    _cache.Reset();
    _currentPromise.reset();
    _client.reset();
}

std::shared_ptr<Engine::HttpClient> VersionControlUtils::Client() {
    // A function-local static is built once, so the reset handler is registered on the first call
    // and not again when a client is remade after a reset.
    static ResetRegistration registration;
    if (!_client) {
        // The request has no limit of its own beyond the 10 s answer time-out of the download;
        // this total time-out only keeps a dead transfer from staying open for good.
        Engine::HttpClientSettings settings;
        settings.totalTimeoutSeconds = 120.0;
        _client = std::make_shared<Engine::HttpClient>(settings);
        _client->AttachToFrameLoop();
    }
    return _client;
}

ReleaseType VersionControlUtils::CurrentRelease() {
    // Without settings the stricter rule applies: Production refuses plain http.
    return Bootstrap::Settings ? Bootstrap::Settings->CurrentReleaseType() : ReleaseType::Production;
}

Engine::Promise<ClientCDNProperties> VersionControlUtils::DownloadProperties() {
    if (auto cached = _cache.TryGetCachedValue()) return Engine::Promise<ClientCDNProperties>::Resolved(*cached);
    if (_currentPromise) return *_currentPromise;

    Engine::Promise<ClientCDNProperties> result;
    // Stored before the coroutine starts, so a call made while it runs joins this promise instead
    // of starting a second fetch.
    _currentPromise = result;
    TextPromise text;
    const ReleaseType release = CurrentRelease();
    text.OnSettled([result, release](const TextPromise& settled) mutable {
        std::optional<ClientCDNProperties> properties;
        if (settled.IsResolved() && settled.Value())
            properties = ClientCDNProperties::FromJsonText(*settled.Value(), release);
        else if (settled.IsRejected())
            Engine::Log::Warning("VersionControl: " + Engine::ErrorMessage(settled.GetError()));
        // Cleared before the result is resolved, so a callback that asks again gets the cache
        // after a success or a new fetch after a failure, not this finished promise.
        _currentPromise.reset();
        if (properties) {
            _cache.SetCache(properties);
            result.Resolve(*properties);
        } else {
            // An empty document stands for the failure and is not cached.
            result.Resolve(ClientCDNProperties{});
        }
    });
    CoroutineUtils::RunCoroutine(AddressLoop(text));
    return result;
}

Engine::Routine VersionControlUtils::AddressLoop(TextPromise text) {
    // Shared with the settle callbacks, which overwrite it at each failure. The final rejection
    // carries the last error, or "No error" when there was no address to try and nothing threw.
    auto lastError = std::make_shared<std::string>("No error");
    std::vector<std::string> urls;
    if (Bootstrap::Settings) {
        try {
            urls = Bootstrap::Settings->GetCDNPropertiesUrls();
        } catch (const std::exception& e) {
            *lastError = e.what();
        }
    }
    size_t next = 0;
    for (;;) {
        if (next >= urls.size()) {
            text.Reject("Failed to download properties file: " + *lastError);
            co_return;
        }
        std::string url = urls[next++];
        TextPromise sub;
        sub.OnSettled([text, lastError](const TextPromise& settled) mutable {
            if (settled.IsResolved())
                text.Resolve(settled.Value());
            else
                *lastError = Engine::ErrorMessage(settled.GetError());
        });
        // Marks the end of the coroutine, which can come later than the rejection of `sub`: after
        // a time-out the loop still waits for it, so two downloads of one walk never overlap.
        auto ended = std::make_shared<bool>(false);
        CoroutineUtils::RunCoroutine(SingleDownload(std::move(url), sub, ended));
        while (!*ended) co_await Engine::NextFrame{};
        if (sub.IsRejected()) continue;
        // The callback above has already settled `text`, even when the attempt carried no value.
        if (sub.IsResolved()) co_return;
        co_await Engine::NextFrame{};
    }
}

Engine::Routine VersionControlUtils::SingleDownload(std::string url, TextPromise sub, std::shared_ptr<bool> ended) {
    if (url.empty()) {
        Engine::Log::Info("VersionControl: No CDN url");
        // Resolving without a value, instead of rejecting, ends the walk here; the callers get an
        // empty document and no warning is logged.
        sub.Resolve(std::nullopt);
        *ended = true;
        co_return;
    }
    if (!UrlPolicy::IsAllowed(url, CurrentRelease())) {
        // Production and Staging fetch only over https (the development backend may use http).
        const std::string message = "Failed downloading properties from cdn " + url + ": scheme not allowed in the " +
                                    ReleaseTypeName(CurrentRelease()) + " release";
        Engine::Log::Error("VersionControl: " + message);
        sub.Reject(message);
        *ended = true;
        co_return;
    }
    Engine::Log::Info("VersionControl: Downloading CDN properties from " + url);
    // Held by the callback as well as by this coroutine, so the answer has a valid place to land
    // and the loop below can poll it.
    auto response = std::make_shared<std::optional<Engine::HttpResponse>>();
    Client()->Send(Engine::HttpRequest::Get(url), [response](const Engine::HttpResponse& r) { *response = r; });
    PromiseUtils::TimeoutRejectPromise(sub, DownloadTimeoutSeconds, "Download properties JSON file");
    while (!response->has_value()) co_await Engine::NextFrame{};
    const Engine::HttpResponse& r = **response;
    // The time-out may have rejected `sub` while the request was still open; the late body is then
    // dropped, not parsed.
    if (sub.IsRejected()) {
        Engine::Log::Error("VersionControl: Got late response for CDN properties");
    } else if (!r.Ok()) {
        Engine::Log::Error("VersionControl: Failed downloading properties from cdn " + url + ": " + r.error);
        sub.Reject("Failed downloading properties from cdn " + url + ": " + r.error);
    } else {
        const std::string body = r.BodyText();
        Engine::Log::Info("VersionControl: Downloaded Data:\n" + body);
        sub.Resolve(body);
    }
    *ended = true;
}
