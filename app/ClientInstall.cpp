#include "app/ClientInstall.h"

#include "foundation/game/sound/SoundManager.h"
#include "match/arena/MatchSoundContext.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/input/MatchControlsInstall.h"
#include "meta/account/AccountCoreInstall.h"
#include "meta/account/AccountServicesInstall.h"
#include "meta/lobby/announcements/LobbyAnnouncementsInstall.h"
#include "meta/lobby/party/PartyInstall.h"
#include "meta/shop/ShopInstall.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "services/ads/IronSourceManager.h"
#include "services/analytics/AnalyticsInstall.h"
#include "services/appevents/AppEventsInstall.h"
#include "startup/ClientStartupInstall.h"

namespace Ruvo::App {

void InstallClientComposition() {
    Ruvo::Account::InstallAccountCore();       // the client's passes, coin pools, levels, name
    Ruvo::Account::InstallAccountServices();   // the current character, skins, roads, level economy
    Ruvo::Lobby::InstallLobbyAnnouncements();  // the account's announced gains queue for the screens
    Ruvo::Match::InstallMatchControls();       // touches and sticks, the match camera, the second team's view
    Ruvo::Match::InstallMatchClientUI();       // the match overlay, kill feed and heads-up displays
    Ruvo::Match::InstallMatchSounds();         // the match as the sound manager reads it; deaths reach it
    Ruvo::Lobby::Party::InstallParty();        // the party messages, hooks and invitation listener
    Ruvo::Infrastructure::Analytics::InstallAnalytics();  // the analytics handler and the values its events read
    Ruvo::Startup::InstallClientStartup();     // the client's start-up chain and its match permission
    Ruvo::OutOfMatch::Screens::Tournaments::InstallTournaments();  // tournaments, mailbox, prizes
    Ruvo::Shop::InstallShop();                 // offers, limits, credits and the daily bonus
}

void CreateClientPersistentServices() {
    Ruvo::Ads::IronSourceManager::CreatePersistent();  // the start-up chain initialises it
    ::SoundManager::CreateWithPlayers();               // interface and positional sound players
    Ruvo::AppEvents::InstallAppEvents();               // social app events and install attribution
}

}  // namespace Ruvo::App
