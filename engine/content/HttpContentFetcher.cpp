/*
 * Carries out content downloads over the HTTP client, translating its response and progress
 * callbacks into those of the fetcher interface.
 */
#include "engine/content/HttpContentFetcher.h"

#include <memory>

#include "engine/http/HttpClient.h"

namespace Engine::Content {

void HttpContentFetcher::Fetch(const std::string& url, uint64_t maxBytes, DoneCallback onDone,
                               ProgressCallback onProgress) {
    HttpRequest request = HttpRequest::Get(url);
    request.maxResponseBytes = static_cast<size_t>(maxBytes);
    // Packages are large: a longer total time than the client's default for API calls.
    request.totalTimeoutSeconds = _totalTimeoutSeconds;
    if (onProgress) {
        // Reports a start before sending. The second argument is the total, given as 0 until the
        // response is complete and its size is known.
        onProgress(0, 0);
        request.onProgress = [onProgress](size_t received) { onProgress(received, 0); };
    }
    _client.Send(std::move(request), [onDone = std::move(onDone), onProgress](const HttpResponse& response) {
        FetchResult result;
        if (response.Ok()) {
            result.ok = true;
            result.bytes = HttpBytesToString(response.body);
            if (onProgress) onProgress(result.bytes.size(), result.bytes.size());
        } else {
            // A failed response may carry no error text, so a general message keeps the reason
            // from being empty.
            result.error = response.error.empty() ? "download failed" : response.error;
        }
        onDone(std::move(result));
    });
}

}  // namespace Engine::Content
