#pragma once
// What a purchase asks of the live shop screen: its gems category in view, the queued gains
// committed and announced, the bought offer's button refreshed or removed, and the interface
// given back after a purchase that failed. The shop screen sets itself as the live one while it
// exists; without one each call is skipped and the purchase still resolves.
#include <string>

#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class RuvoShopButton;
struct RuvoShopButtonData;

class IShopScreen {
public:
    virtual ~IShopScreen() = default;
    virtual void ScrollToGemsCategory() = 0;
    virtual Engine::Promise<void> TryShowPendingAnnouncements() = 0;
    virtual void TryReinitializeActiveShopButton(Engine::Promise<void> announcementsCompletePromise) = 0;
    // A purchase ended rejected: enable the interface and forget the active button.
    virtual void OnPurchaseRejected() = 0;
    // Scrolls to the offer's button; false when the shop has none for it.
    virtual bool GoToShopOffer(const std::string& offerId) = 0;
    virtual void OpenShopOfferPopup(const std::string& offerId) = 0;
    // A tap on an offer's button that may be bought: the screen runs the purchase.
    virtual void TryPerformPurchase(const RuvoShopButtonData& data, RuvoShopButton* button) = 0;
    // The offer pop-up's try button: a training match with the character (in the skin).
    virtual void TrySkinOrRuvanInLocalPlay(const std::string& offerId, const std::string& ruvanId,
                                           const std::string& skinId) = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Shop
