/*
 * Turns the backend's reply into dated news items behind one stored promise. GetNews stores that
 * promise before it sends the request, so later callers receive the same one whether it is still
 * pending or already resolved, and both failure paths empty the store. CountUnread then compares
 * the items' dates with the view time that NewsViewTime keeps.
 */
#include "meta/news/ClientNewsManager.h"

#include <memory>

#include "backend/Quindle.h"
#include "backend/http/QuindleEndpoint.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "meta/news/NewsViewTime.h"

namespace Ruvo::OutOfMatch::News {

namespace {

[[maybe_unused]] const bool g_resetRegisteredClientNewsManager = [] {
    Engine::Runtime::AddResetHandler("ClientNewsManager", [] { ClientNewsManager::ResetStaticState(); });
    return true;
}();

}  // namespace

void ClientNewsManager::ResetStaticState() { _lastPromise.reset(); }

Engine::Promise<std::vector<ClientNewsItemData>> ClientNewsManager::GetNews() {
    if (_lastPromise) return *_lastPromise;
    Engine::Promise<std::vector<ClientNewsItemData>> news;
    _lastPromise = news;
    auto* client = Harlo::Quindle::Quindle::Client();
    if (!client) {
        _lastPromise.reset();
        news.Reject(std::string("Quindle: Http: no backend client"));
        return news;
    }
    // Both callbacks hold the endpoint, which keeps it alive until the reply or the error arrives.
    auto endpoint = std::make_shared<Harlo::Quindle::Core::QuindleAuthenticatedEndpoint>(client);
    endpoint->Call<NewsResponse>(std::make_shared<NewsRequest>())
        .Then(
            [news, endpoint](const std::shared_ptr<NewsResponse>& reply) mutable {
                const auto now = Engine::Time::WallNow();
                std::vector<ClientNewsItemData> items;
                // One clock reading dates the whole list. An age of 86400 becomes exactly one day
                // before it, and fractions of a second survive the conversion through double.
                for (const BackendNewsItemData& item : reply->items)
                    items.push_back({now - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                               std::chrono::duration<double>(item.time)),
                                     item.title, item.image, item.youtube, item.full_text, item.url_link});
                news.Resolve(std::move(items));
            },
            [news, endpoint](const Engine::Error& e) mutable {
                // Emptied before the rejection, so a handler that calls GetNews again starts a new
                // request instead of receiving the failed promise.
                _lastPromise.reset();
                news.Reject(e);
            });
    return news;
}

int ClientNewsManager::CountUnread(const std::vector<ClientNewsItemData>& items) {
    const int64_t lastView = NewsViewTime::LastViewTicks();
    int count = 0;
    // The comparison is strict: an item dated exactly at the last view counts as read.
    for (const auto& item : items)
        if (NewsViewTime::Ticks(item.NewsDateTime) > lastView) ++count;
    return count;
}

}  // namespace Ruvo::OutOfMatch::News
