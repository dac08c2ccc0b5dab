#pragma once
// The backend's news ("/api/news", an authenticated POST), fetched at most once per run:
// concurrent callers share the one request, a success is kept for the run, a failure is
// forgotten so the next call tries again. Each item's date is now minus its age.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "backend/http/BaseRequest.h"
#include "backend/http/BaseResponse.h"
#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::News {

struct BackendNewsItemData {
    double time = 0;  // age in seconds
    std::string title;
    std::string full_text;
    std::string youtube;
    std::string image;
    std::string url_link;
    QUINDLE_FIELDS(BackendNewsItemData, time, title, full_text, youtube, image, url_link)
};

class NewsRequest : public Harlo::Quindle::Core::BaseAuthenticatedRequest {
public:
    std::string GetUrl() const override { return "/api/news"; }
    QUINDLE_REQUEST_NO_FIELDS(NewsRequest, Harlo::Quindle::Core::BaseAuthenticatedRequest)
};

class NewsResponse : public Harlo::Quindle::Core::BaseResponse {
public:
    std::vector<BackendNewsItemData> items;
    QUINDLE_RESPONSE_FIELDS(NewsResponse, Harlo::Quindle::Core::BaseResponse, items)
};

struct ClientNewsItemData {
    std::chrono::system_clock::time_point NewsDateTime;
    std::string title;
    std::string image;
    std::string youtube;
    std::string fulltext;
    std::string urlLink;
};

class ClientNewsManager {
public:
    static Engine::Promise<std::vector<ClientNewsItemData>> GetNews();
    // Items newer than the ticks stored under "LastNewsViewTime" (the lobby's news badge).
    static int CountUnread(const std::vector<ClientNewsItemData>& items);
    static void ResetStaticState();

private:
    static inline std::optional<Engine::Promise<std::vector<ClientNewsItemData>>> _lastPromise;
};

}  // namespace Ruvo::OutOfMatch::News
