#pragma once
// Buys the gold pass with gems: the backend's generic authenticated endpoint takes the
// request; on success the roads count gold-pass rewards, the screen refreshes once, the
// listeners hear the price paid and the account's gems drop by it (no transaction, no
// announcement). Status 800 shows "Cannot afford!"; any other failure is logged, and a request
// that fails without a reply is dropped. Main thread only.
#include <functional>

#include "backend/http/QuindleResponses.h"
#include "engine/core/Promise.h"

namespace Ruvo::Account {

class BuyGoldPassFlow {
public:
    class IGoldpassPurchasedListener {
    public:
        virtual ~IGoldpassPurchasedListener() = default;
        virtual void OnGoldpassPurchased(int gemsPaid) = 0;
    };

    explicit BuyGoldPassFlow(std::function<void()> refreshUIAfterPurchase = {});

    // Sends the purchase; the returned promise settles once the reply is handled (resolved
    // either way).
    Engine::Promise<void> Execute();
    void OnReply(const Harlo::Quindle::Core::BuyGoldPassResponse& reply);

private:
    std::function<void()> _refreshUIAfterPurchase;
};

}  // namespace Ruvo::Account
