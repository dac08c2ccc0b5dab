/*
 * Posts bytes with a JSON content type, running each call as a routine on the component. A call
 * takes the next sequence number, waits its turn when Sync is set, then sends and retries until it
 * gets an answer without an error or runs out of retries. The callback sees only a successful
 * body; failures are just logged. The two sequence counters are shared by all calls and decide
 * when a waiting one may go.
 */
#include "foundation/korvel/net/WWWHttpCommunicator.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "foundation/korvel/net/HttpTransfer.h"

namespace Korvel::Net {

using ::Engine::Log;

namespace {

// When the routine ends early (its host deactivated or destroyed), the transfer in flight is
// cancelled and the call counts as finished, so Sync callers behind it are not held up.
struct ByteCallGuard {
    WWWHttpCommunicator& owner;
    std::shared_ptr<::Engine::HttpClient> client;
    int number;
    std::shared_ptr<Detail::HttpTransfer> inFlight;
    bool finished = false;

    ~ByteCallGuard() {
        if (inFlight && !inFlight->done && client) client->Cancel(inFlight->id);
        // Skipped after a normal finish, when the number is already recorded: writing it again
        // could set the counter back behind a later call.
        if (!finished) owner.lastResponseSequence = number;
    }
};

}  // namespace

const std::shared_ptr<::Engine::HttpClient>& WWWHttpCommunicator::GetHttpClient() {
    if (!_client) {
        _client = std::make_shared<::Engine::HttpClient>();
        _client->AttachToFrameLoop();
    }
    return _client;
}

void WWWHttpCommunicator::Communicate(const std::string& url, const Bytes& data, ProcessCallback process) {
    // The routine takes the URL and data by value, so its frame owns copies that outlast the
    // caller's references.
    StartRoutine(ByteRoutine(url, data, std::move(process)));
}

::Engine::Routine WWWHttpCommunicator::ByteRoutine(std::string url, Bytes data, ProcessCallback process) {
    auto client = GetHttpClient();
    int retriesLeft = RetryCount;
    const int number = ++lastRequestSequence;
    ByteCallGuard guard{*this, client, number, nullptr};

    // Call 3 waits here until the last finished number is at least 2.
    if (Sync) {
        while (lastResponseSequence < number - 1) co_await ::Engine::EndOfFrame{};
    }

    // Each pass builds a new request, because the previous one was moved into its transfer. A
    // RetryCount of 3 allows up to four attempts.
    for (;;) {
        Log::Info("Sending request: " + std::to_string(number) + ":" + url);
        ::Engine::HttpRequest request = ::Engine::HttpRequest::Post(url, data);
        request.SetHeader("Content-Type", "application/json");
        const double total = RequestTimeoutSeconds;
        std::exception_ptr failure;
        try {
            // The first limit is capped at 10 seconds: a total of 30 gives 10 and 30, a total of 5
            // gives 5 and 5.
            request.SetTimeouts(std::min(total, 10.0), total);
            guard.inFlight = Detail::StartTransfer(*client, std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        // A request that cannot be started ends the call at once, without using up retries.
        if (failure) {
            guard.finished = true;
            lastResponseSequence = number;
            Log::Error(::Engine::ErrorMessage(failure));
            co_return;
        }
        auto transfer = guard.inFlight;
        while (!transfer->done) co_await ::Engine::NextFrame{};
        const ::Engine::HttpResponse& answer = transfer->response;

        if (answer.error.empty()) {
            guard.finished = true;
            // Recorded before the callback runs, so the call counts as finished even if the
            // callback throws.
            lastResponseSequence = number;
            Log::Info("Response: " + std::to_string(number) + " is processing");
            if (process) {
                try {
                    process(answer.body);
                } catch (...) {
                    Log::Error("Response: " + std::to_string(number) + " processing failed: " +
                               ::Engine::ErrorMessage(std::current_exception()));
                }
            }
            Log::Info("Response: " + std::to_string(number) + " completed processing");
            co_return;
        }
        // Any transfer error is retried, whatever its kind, after a pause during which the call
        // still counts as unfinished.
        if (retriesLeft > 0) {
            co_await ::Engine::WaitForSeconds{SecondsBeforeRetry};
            --retriesLeft;
            continue;
        }
        guard.finished = true;
        lastResponseSequence = number;
        Log::Error(answer.error);
        co_return;
    }
}

}  // namespace Korvel::Net
