#pragma once
// The HTTP communicator: a scene component whose every call runs as a routine on it. A call
// builds the transfer from the request, sends it through the HTTP client, retries a failed
// attempt RetryCount times SecondsBeforeRetry game seconds apart, can wait for the previous
// call to finish (Sequential), and settles the promise it returned.
//
// Every call settles: each attempt is limited to RequestTimeoutSeconds of real time; a
// response whose processing throws rejects with that error; a call whose routine ends early
// (the communicator deactivated or destroyed) rejects with "Request cancelled".
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/http/HttpClient.h"
#include "foundation/korvel/net/IWWWCommunicator.h"

namespace Korvel::Net {

namespace Detail {
struct CommunicatorCall;
}

class WWWCommunicator : public ::Engine::Component, public IWWWCommunicator {
public:
    // Send each request only after the previous one has finished for good.
    bool Sequential = false;
    float SecondsBeforeRetry = 0.5f;
    // Retries after the first attempt.
    int RetryCount = 3;
    // The most real time one attempt may take.
    float RequestTimeoutSeconds = 30.0f;
    // The number of the last request accepted, and of the last one that finished for good.
    int lastRequestSequence = 0;
    int lastResponseSequence = 0;

    // The client the transfers go through. Without one, the first call makes a client of
    // its own with the default settings, polled by the frame loop.
    void SetHttpClient(std::shared_ptr<::Engine::HttpClient> client) { _client = std::move(client); }
    const std::shared_ptr<::Engine::HttpClient>& GetHttpClient();

    ::Engine::Promise<std::shared_ptr<IWWWResponse>> CommunicateWith(const std::string& url,
                                                                      std::shared_ptr<IWWWRequest> request,
                                                                      ResponseFactory makeResponse) override;

private:
    ::Engine::Routine RequestRoutine(std::shared_ptr<Detail::CommunicatorCall> call);

    std::shared_ptr<::Engine::HttpClient> _client;
};

}  // namespace Korvel::Net
