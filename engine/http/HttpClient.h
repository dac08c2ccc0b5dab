#pragma once
// The engine's HTTP client: libcurl's multi interface, driven from the main thread.
//
// Nothing runs in the background on our side: Poll() advances every transfer without blocking
// and then delivers the requests that finished, so every callback and every promise settles on
// the thread that polls (the main thread). AttachToFrameLoop() makes the frame loop call Poll()
// once per frame in LoopPhase::Poll; tests and tools may call Poll() (and Wait()) themselves.
//
// Every request settles exactly once, never inside the call that sends it: with a completed
// exchange (a status below 400 is Success, 400 and above HttpError), a transport error, or a
// time-out. A request that is cancelled, or still in flight when the client shuts down or is
// destroyed, settles as a TransportError with HttpErrorCode::Cancelled. After Shutdown(),
// Send() settles at once (inside the call) as Cancelled, since nothing will poll again.
//
// TLS verification of the peer's certificate chain and host name is always on; there is no
// way to turn it off. HttpClientSettings::caBundlePath may name the CA certificates to trust
// instead of the system's (tests trust their own test CA that way).
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/IdleWait.h"
#include "engine/core/Promise.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"

namespace Engine {

struct HttpClientSettings {
    // Defaults of every request (a request may override them). Time-outs count real time.
    double connectTimeoutSeconds = 10.0;
    double totalTimeoutSeconds = 30.0;
    // A body larger than this (after content decoding) fails with ResponseTooLarge.
    size_t maxResponseBytes = 16u * 1024u * 1024u;
    // Redirects followed at most (more is TooManyRedirects); 5 is enough for any sane chain
    // of load balancer and CDN hops while stopping loops early.
    bool followRedirects = true;
    int maxRedirects = 5;
    // A PEM file of CA certificates to trust instead of the system's ("" = system bundle).
    std::string caBundlePath;
    // Unset: libcurl's rules (the http_proxy/https_proxy/no_proxy environment variables).
    // "": no proxy at all. Otherwise the proxy URL.
    std::optional<std::string> proxy;
    std::string userAgent = "ruvo";
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    explicit HttpClient(HttpClientSettings settings = {});
    // Shuts down: requests in flight settle as Cancelled, their callbacks run inside the
    // destructor (a callback must not use the client then, except Send, which settles at once).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientSettings& Settings() const { return _settings; }

    // Starts the request; `onDone` runs exactly once, from a later Poll() (or from Shutdown or
    // the destructor). Throws std::invalid_argument for a programming error in the request
    // (non-positive time-outs, a negative redirect limit, CR or LF in a header).
    HttpRequestId Send(HttpRequest request, HttpCallback onDone);
    // The promise form: resolves with every completed HTTP exchange, 4xx and 5xx included;
    // rejects with an HttpException on a transport error, time-out or cancellation.
    Promise<HttpResponse> Send(HttpRequest request);

    // Cancels a request in flight: it settles as Cancelled on the next Poll(). False when the
    // request is not in flight (unknown, already finished or already cancelled).
    bool Cancel(HttpRequestId id);

    // Advances every transfer without blocking and delivers what finished. Returns the number
    // of requests settled. May be called from inside a callback.
    size_t Poll();
    // Blocks until a transfer's socket is ready or libcurl's next timer is due, at most
    // `maxSeconds`. For tests and tools without a frame loop; the game never calls it.
    void Wait(double maxSeconds);

    // Requests sent and not yet settled (in flight, or finished and not delivered yet).
    size_t Outstanding() const { return _transfers.size() + _completed.size(); }

    // Polls from the frame loop (LoopPhase::Poll, hook "http") until detached or shut down.
    // Attach once the Runtime exists (creating a Runtime clears every hook); the client may
    // outlive it.
    void AttachToFrameLoop();
    void DetachFromFrameLoop();
    // What the idle wait between frames (IdleWait.h) watches while attached: the transfers'
    // sockets and curl's next time-out.
    void AddWaitTargets(WaitTargets& targets);
    bool AttachedToFrameLoop() const { return _hook.has_value(); }

    // Settles every request in flight as Cancelled and delivers every outstanding result, then
    // refuses new work. Idempotent.
    void Shutdown();
    bool IsShutDown() const { return _shutdown; }

    struct Transfer;

private:
    struct Completion {
        HttpCallback callback;
        HttpResponse response;
    };

    void Finish(Transfer& transfer, int curlCode);
    void ReportProgress();
    void CancelTransfer(Transfer& transfer, const std::string& why);
    void Enqueue(HttpCallback callback, HttpResponse response);
    size_t DeliverQueued();
    static void Invoke(const HttpCallback& callback, const HttpResponse& response);

    HttpClientSettings _settings;
    void* _multi = nullptr;  // CURLM*
    HttpRequestId _nextId = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
    std::deque<Completion> _completed;
    std::optional<HookId> _hook;
    std::optional<HookId> _waitSource;
    bool _shutdown = false;
    // Cleared by the destructor, so a delivery loop whose callback destroyed the client stops.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Engine
