#pragma once
// The byte-level communicator: each call POSTs its bytes as JSON (Content-Type:
// application/json) from a routine on this component, retries a failed attempt RetryCount
// times SecondsBeforeRetry game seconds apart, can wait for the previous call (Sync), and on
// success hands the answer's bytes to the callback. The callback is never called on failure.
// Each attempt is limited to RequestTimeoutSeconds of real time.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/http/HttpClient.h"
#include "foundation/korvel/net/ICommunicator.h"

namespace Korvel::Net {

class WWWHttpCommunicator : public ::Engine::Component, public ICommunicator {
public:
    bool Sync = false;
    float SecondsBeforeRetry = 0.5f;
    int RetryCount = 3;
    float RequestTimeoutSeconds = 30.0f;
    int lastRequestSequence = 0;
    int lastResponseSequence = 0;

    // As WWWCommunicator: without a client, the first call makes one of its own.
    void SetHttpClient(std::shared_ptr<::Engine::HttpClient> client) { _client = std::move(client); }
    const std::shared_ptr<::Engine::HttpClient>& GetHttpClient();

    void Communicate(const std::string& url, const Bytes& data, ProcessCallback process) override;

private:
    ::Engine::Routine ByteRoutine(std::string url, Bytes data, ProcessCallback process);

    std::shared_ptr<::Engine::HttpClient> _client;
};

}  // namespace Korvel::Net
