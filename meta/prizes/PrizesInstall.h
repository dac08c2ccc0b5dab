#pragma once
// The your-prizes pop-up and its item templates, and the gain flow's real-prize seams (the
// catalogue lookup and the newly won codes) over RealPrizeUtils. Idempotent; called by the
// client's composition.
namespace Ruvo::OutOfMatch::RealPrizes {

constexpr const char* YOUR_PRIZES_POPUP_TEMPLATE = "YourPrizesPopup";
constexpr const char* PRIZE_ITEM_TEMPLATE = "RealPrizeListItem";

void InstallPrizes();

}  // namespace Ruvo::OutOfMatch::RealPrizes
