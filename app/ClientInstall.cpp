#include "app/ClientInstall.h"

#include "app/ScoreScreenServicesInstall.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

#include "foundation/game/sound/SoundManager.h"
#include "match/arena/MatchSoundContext.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/core/data/ContentLoaderComponents.h"
#include "match/client/effects/MatchEffectsInstall.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/composition/MatchNetworkShutdown.h"
#include "match/client/score/ScoreScreenScene.h"
#include "match/players/WeaponModelContent.h"
#include "meta/account/AccountCoreInstall.h"
#include "meta/account/AccountServicesInstall.h"
#include "meta/account/CharacterModelContent.h"
#include "meta/account/ClientServices.h"
#include "meta/lobby/announcements/LobbyAnnouncementsInstall.h"
#include "meta/lobby/LobbySocialInstall.h"
#include "meta/lobby/notifications/InGameNotificationsInstall.h"
#include "meta/lobby/party/PartyInstall.h"
#include "meta/lobby/widgets/LobbyPopupsInstall.h"
#include "meta/lobbymenu/LobbyMenuInstall.h"
#include "meta/mailbox/MailboxInstall.h"
#include "meta/prizes/PrizesInstall.h"
#include "meta/news/NewsInstall.h"
#include "meta/shop/ShopInstall.h"
#include "meta/shop/boxes/BoxScreensInstall.h"
#include "meta/shop/characters/CharacterSelectionInstall.h"
#include "meta/shop/roads/ProgressionRoadsRewardsDisplayer.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "services/ads/IronSourceManager.h"
#include "services/ads/RewardedVideoRoadInstall.h"
#include "services/analytics/AnalyticsInstall.h"
#include "services/appevents/AppEventsInstall.h"
#include "shell/content/ContentLoaderInstall.h"
#include "services/debugging/DebugConsole.h"
#include "services/notifications/NotificationsInstall.h"
#include "services/signin/SignInInstall.h"
#include "startup/ClientStartupInstall.h"

namespace Ruvo::App {

void InstallClientComposition() {
    Ruvo::Account::InstallAccountCore();       // the client's passes, coin pools, levels, name
    Ruvo::Account::InstallAccountServices();   // the current character, skins, roads, level economy
    Ruvo::Lobby::InstallLobbyAnnouncements();  // the account's announced gains queue for the screens
    Ruvo::Match::InstallMatchControls();       // touches and sticks, the match camera, the second team's view
    Ruvo::Match::InstallMatchClientUI();       // the match overlay, kill feed and heads-up displays
    Ruvo::Match::MatchNetworkShutdown::Install();  // the reset's stop of the match network and its objects
    Ruvo::Effects::InstallMatchEffects([] { return Ruvo::Account::ClientServices::EffectContainer(); });  // effects, pools, bubbles
    Ruvo::Match::InstallMatchSounds();         // the match as the sound manager reads it; deaths reach it
    Ruvo::Lobby::Party::InstallParty();        // the party messages, hooks and invitation listener
    Ruvo::Lobby::InstallLobbyPopups();         // the party invitation and two-button pop-ups in the pop-up manager
    Ruvo::Lobby::InstallLobbySocial();         // portraits and login messages behind the start-up
    Ruvo::Google::InstallSettingsSignIn();     // the settings screen's game-services sign-in and sign-out
    Ruvo::Lobby::InstallLobbyMenu();           // the lobby home and match-type selection scenes
    Ruvo::Infrastructure::Analytics::InstallAnalytics();  // the analytics handler and the values its events read
    Ruvo::Startup::InstallClientStartup();     // the client's start-up chain and its match permission
    Ruvo::OutOfMatch::Screens::Tournaments::InstallTournaments();  // tournaments, mailbox, prizes
    Ruvo::OutOfMatch::Screens::Mailbox::InstallMailbox();  // the mailbox screen and the mail claims
    Ruvo::OutOfMatch::RealPrizes::InstallPrizes();  // the your-prizes pop-up and the gain flow's prize cache
    Ruvo::OutOfMatch::Screens::News::InstallNews();  // the news screen behind the lobby menu's news button
    Ruvo::Shop::InstallShop();                 // offers, limits, credits and the daily bonus
    Ruvo::OutOfMatch::Screens::Roads::InstallRoadsScreens();  // the roads screen and the lobby's road panel
    Ruvo::OutOfMatch::Screens::Characters::InstallCharacterSelection();  // the character selection grid
    Ruvo::OutOfMatch::Screens::Boxes::InstallBoxScreens();  // the box opening and arena reveal screens
    Ruvo::Addressables::InstallContentLoader();  // the downloadable content and its download overlay
    Ruvo::Data::RegisterContentLoaderComponents();  // the content's character and weapon loaders
    Ruvo::Data::InstallContentLoaderMatchQuery();   // no content instantiated while a local match starts
    Ruvo::Account::RegisterCharacterModelComponent();  // the content's character models
    Ruvo::Match::RegisterWeaponModelComponent();       // and the weapons in their hands
    Ruvo::PushNotifications::InstallLocalNotifications();  // the reminders handed to the phone in the background
    Ruvo::Infrastructure::Debugging::DebugConsole::Install();  // the testers' debug console
    Ruvo::Match::Score::InstallScoreScreens();  // the after-match score screens
    Ruvo::App::InstallScoreScreenServices();    // the account, party, tournament and video behind them
    Ruvo::Ads::InstallRewardedVideoRoadUI();   // the lobby's rewarded-video road pop-up and its badge
}

void CreateClientPersistentServices() {
    // The UI's event system, which hears the window's mouse and touches: without it no
    // button on any screen takes a click.
    auto* events = Engine::GameObject::Create("EventSystem");
    events->AddComponent<Engine::UI::EventSystem>();
    Engine::SceneManager::DontDestroyOnLoad(events);
    Ruvo::Ads::IronSourceManager::CreatePersistent();  // the start-up chain initialises it
    ::SoundManager::CreateWithPlayers();               // interface and positional sound players
    Ruvo::AppEvents::InstallAppEvents();               // social app events and install attribution
    Ruvo::UI::FriendNotifications::CreateInGameNotificationManager();  // the in-game banners over every screen
    Ruvo::OutOfMatch::Screens::Roads::BuildProgressionRoadsRewardsDisplayer();  // the gains' single ceremonies
}

}  // namespace Ruvo::App
