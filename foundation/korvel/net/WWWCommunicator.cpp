#include "foundation/korvel/net/WWWCommunicator.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "foundation/korvel/net/HttpTransfer.h"

namespace Korvel::Net {

using ::Engine::Log;

struct Detail::CommunicatorCall {
    std::string url;
    std::shared_ptr<IWWWRequest> request;
    IWWWCommunicator::ResponseFactory makeResponse;
    ::Engine::Promise<std::shared_ptr<IWWWResponse>> promise;
    int number = 0;
    std::shared_ptr<Detail::HttpTransfer> inFlight;
};

namespace {

// Lives in the routine's frame: when the routine ends before settling its call (its host was
// deactivated or destroyed), the transfer in flight is cancelled, the call counts as finished
// and its promise rejects.
struct CallGuard {
    WWWCommunicator& owner;
    std::shared_ptr<::Engine::HttpClient> client;
    std::shared_ptr<Detail::CommunicatorCall>& call;

    ~CallGuard() {
        if (call->inFlight && !call->inFlight->done && client) client->Cancel(call->inFlight->id);
        if (!call->promise.IsPending()) return;
        owner.lastResponseSequence = call->number;
        try {
            call->promise.Reject("Request cancelled");
        } catch (...) {
            // A continuation that throws must not escape a destructor.
        }
    }
};

::Engine::HttpRequest BuildTransfer(const std::string& url, const IWWWRequest& request, float timeoutSeconds) {
    ::Engine::HttpRequest transfer;
    transfer.url = url;
    switch (request.GetMethod()) {
        case WWWMethod::PUT: transfer.method = ::Engine::HttpMethod::Put; transfer.body = request.GetBytes(); break;
        // The bytes of a text request are the UTF-8 encoding of its text, so this also sends a
        // byte request (which has no text form) as it is.
        case WWWMethod::POST: transfer.method = ::Engine::HttpMethod::Post; transfer.body = request.GetBytes(); break;
        case WWWMethod::GET: transfer.method = ::Engine::HttpMethod::Get; break;
    }
    for (const auto& [name, value] : request.GetHeaders()) transfer.SetHeader(name, value);
    const double total = timeoutSeconds;
    transfer.SetTimeouts(std::min(total, 10.0), total);
    return transfer;
}

}  // namespace

const std::shared_ptr<::Engine::HttpClient>& WWWCommunicator::GetHttpClient() {
    if (!_client) {
        _client = std::make_shared<::Engine::HttpClient>();
        _client->AttachToFrameLoop();
    }
    return _client;
}

::Engine::Promise<std::shared_ptr<IWWWResponse>> WWWCommunicator::CommunicateWith(const std::string& url,
                                                                                  std::shared_ptr<IWWWRequest> request,
                                                                                  ResponseFactory makeResponse) {
    auto call = std::make_shared<Detail::CommunicatorCall>();
    call->url = url;
    call->request = std::move(request);
    call->makeResponse = std::move(makeResponse);
    auto promise = call->promise;
    StartRoutine(RequestRoutine(call));
    // An inactive or destroyed communicator cannot run the routine at all.
    if (promise.IsPending() && !call->number)
        promise.Reject("Request not sent: the communicator is inactive or destroyed");
    return promise;
}

::Engine::Routine WWWCommunicator::RequestRoutine(std::shared_ptr<Detail::CommunicatorCall> call) {
    auto client = GetHttpClient();
    int retriesLeft = RetryCount;
    call->number = ++lastRequestSequence;
    const int number = call->number;
    CallGuard guard{*this, client, call};

    // Checked once per frame. (Plain awaits only: g++ 12 mishandles awaiter temporaries that
    // own resources, such as WaitUntil's condition, inside loops of a coroutine.)
    if (Sequential)
        while (lastResponseSequence < number - 1) co_await ::Engine::NextFrame{};

    Log::Info("Sending request: \n" + call->request->ToString());
    for (;;) {
        Log::Info("Sending request " + std::to_string(number) + " to " + call->url);
        std::exception_ptr failure;
        try {
            call->inFlight = Detail::StartTransfer(*client, BuildTransfer(call->url, *call->request, RequestTimeoutSeconds));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            lastResponseSequence = number;
            Log::Error("Request " + std::to_string(number) + " to " + call->url + " could not be sent: " +
                       ::Engine::ErrorMessage(failure));
            call->promise.Reject(failure);
            co_return;
        }
        auto transfer = call->inFlight;
        while (!transfer->done) co_await ::Engine::NextFrame{};
        const ::Engine::HttpResponse& answer = transfer->response;

        // A transfer torn down before it completed (cancelled, or its client shut down).
        if (answer.IsCancelled()) {
            if (retriesLeft > 0) {
                co_await ::Engine::WaitForSeconds{SecondsBeforeRetry};
                --retriesLeft;
                continue;
            }
            lastResponseSequence = number;
            Log::Error("Connection failure");
            call->promise.Reject("Connection failure");
            co_return;
        }

        std::shared_ptr<IWWWResponse> response;
        const std::optional<std::string> error =
            answer.error.empty() ? std::nullopt : std::optional<std::string>(answer.error);
        try {
            response = call->makeResponse();
            response->Process(answer.body, error, HeaderDict(answer.headers));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A body that the response cannot take (malformed JSON, say) fails the call at
            // once: the same answer would come again.
            lastResponseSequence = number;
            Log::Error("Response " + std::to_string(number) + " from " + call->url +
                       " could not be processed: " + ::Engine::ErrorMessage(failure));
            call->promise.Reject(failure);
            co_return;
        }

        if (!error) {
            lastResponseSequence = number;
            Log::Info("Got response: " + std::to_string(number) + ":\n" + response->ToString());
            call->promise.Resolve(response);
            co_return;
        }
        if (retriesLeft > 0 && response->IsError()) {
            co_await ::Engine::WaitForSeconds{SecondsBeforeRetry};
            --retriesLeft;
            continue;
        }
        lastResponseSequence = number;
        Log::Error(response->GetError() + "\n" + call->url + "\n" + WWWMethodName(call->request->GetMethod()) + "\n" +
                   answer.BodyText());
        call->promise.Reject(response->GetError());
        co_return;
    }
}

}  // namespace Korvel::Net
