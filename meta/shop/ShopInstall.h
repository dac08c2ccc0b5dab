#pragma once
// Puts the shop's stores behind the seams other subsystems read: the daily box's availability
// for the analytics events and the package credits that the account's claims grant. Idempotent;
// called by main() for the client only.
//
// The client's start-up loads the shop through these (each returns its promise):
//   RuvoShopUtils::ResetSoftCurrencyOfferCache(), GetShopCategoriesOrder(), GetSoftCurrencyOffers(),
//   GetAccountDynamicShopOffers() (not waited for), LimitedShopOffersResolver::Initialize() with
//   its DataLoadedPromise(), AccountClaimablePackageCredits::LoadData(), DailyBonusManager::Initialize().
namespace Ruvo::Shop {

void InstallShop();

}  // namespace Ruvo::Shop
