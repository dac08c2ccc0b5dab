#pragma once
// The tournament screens' banner carousel and prize panel as templates, and the two ways those
// screens fill them:
//
//   auto* view = Engine::SceneManager::Instantiate(TOURNAMENT_BANNER_VIEW_TEMPLATE, header)
//                    ->GetComponent<TournamentBannerView>();
//   ShowTournamentBanners(*view, [screen](const std::string& id) { screen->OnBannerClicked(id); });
//   ShowTournamentPrizes(*prizes, TournamentDataUtils::GetDataByTournamentId(id));
#include <functional>
#include <string>

#include "engine/core/Promise.h"
#include "meta/tournaments/TournamentDataClone.h"

class TournamentBannerView;
class TournamentPrizesDisplayManager;

namespace Ruvo::OutOfMatch::Screens::Tournaments {

constexpr const char* TOURNAMENT_BANNER_VIEW_TEMPLATE = "TournamentBannerView";
constexpr const char* TOURNAMENT_BANNER_DOT_TEMPLATE = "TournamentBannerDot";
constexpr const char* TOURNAMENT_PRIZES_DISPLAY_TEMPLATE = "TournamentPrizesDisplay";

// Idempotent; InstallTournaments calls it.
void RegisterTournamentBannerTemplates();

// Asks the tournaments manager for the banners (cached for 180 s) and initializes the view with
// them; a tap on a banner calls `onBannerClicked` with its tournament id. A failed request is
// logged and leaves the view as it was (the promise is rejected with it).
Engine::Promise<void> ShowTournamentBanners(TournamentBannerView& view,
                                            std::function<void(const std::string& tournamentId)> onBannerClicked);

// Shows the tournament's prize groups from the first; hidden without any.
void ShowTournamentPrizes(TournamentPrizesDisplayManager& display, const TournamentDataClone& tournament);

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
