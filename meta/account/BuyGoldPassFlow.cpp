/*
 * Sends one purchase request and applies its outcome to the roads, the screen, the listeners and
 * the account, in that order. Execute moves the flow into a shared object that the reply handler
 * keeps alive, and OnReply does the rest.
 */
#include "meta/account/BuyGoldPassFlow.h"

#include <memory>
#include <utility>

#include "backend/Quindle.h"
#include "backend/http/QuindleRequests.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "meta/account/AccountPopups.h"
#include "meta/account/ClientServices.h"
#include "meta/account/ProgressionRoadsManager.h"

namespace Ruvo::Account {

using Harlo::Quindle::Lobby::QuindleResponseStatus;

BuyGoldPassFlow::BuyGoldPassFlow(std::function<void()> refreshUIAfterPurchase)
    : _refreshUIAfterPurchase(std::move(refreshUIAfterPurchase)) {}

Engine::Promise<void> BuyGoldPassFlow::Execute() {
    auto* endpoints = Harlo::Quindle::Quindle::Endpoints();
    if (!endpoints) return Engine::Promise<void>::Resolved();
    // The caller may drop its flow at once, since the moved copy waits for the reply. The refresh
    // callback moves along, so use a new flow for another purchase.
    auto self = std::make_shared<BuyGoldPassFlow>(std::move(*this));
    return endpoints->Generic
        .Call<Harlo::Quindle::Core::BuyGoldPassResponse>(std::make_shared<Harlo::Quindle::Core::BuyGoldPassRequest>())
        .Then([self](const std::shared_ptr<Harlo::Quindle::Core::BuyGoldPassResponse>& reply) {
                  if (reply) self->OnReply(*reply);
              },
              [](const Engine::Error&) {});
}

void BuyGoldPassFlow::OnReply(const Harlo::Quindle::Core::BuyGoldPassResponse& reply) {
    if (reply.status == QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES) {
        // Nothing waits for the pop-up to close, so Execute's promise can settle while it is still
        // open.
        ShowAccountPopup("Cannot afford!", "Not enough gems!").Done();
        return;
    }
    if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
        Engine::Log::Error("Cannot purchase gold pass");
        return;
    }
    ProgressionRoadsManager::GoldPassPurchased();
    // Emptied before it is called, so a second success reply can't refresh the screen again.
    if (auto refresh = std::exchange(_refreshUIAfterPurchase, {})) refresh();
    // The price comes from the client's loaded settings, not from the reply.
    const int gemsPaid = ClientServices::Models().shop_and_road_settings_v1.goldpass_gem_cost;
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IGoldpassPurchasedListener>(
        [&](IGoldpassPurchasedListener& l) { l.OnGoldpassPurchased(gemsPaid); });
    // The gems drop last: with 200 gems and a price of 150, the refresh and the listeners still
    // see 200, and then the balance becomes 50.
    if (AccountManager* manager = ClientServices::AccountManager()) manager->SetGems(manager->Account().Gems - gemsPaid);
}

}  // namespace Ruvo::Account
