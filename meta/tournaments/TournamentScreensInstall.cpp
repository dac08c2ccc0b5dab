#include "meta/tournaments/TournamentScreensInstall.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "meta/tournaments/TournamentInfoScreenManager.h"
#include "meta/tournaments/TournamentsScreenManager.h"
#include "shell/ui/buttons/MenuCharacterButton.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Engine::GameObject;

template <class T>
T* Child(GameObject& parent, const std::string& name) {
    return GameObject::Create(name, &parent)->AddComponent<T>();
}

GameObject* Group(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent); }

Utils::LoadedImageDisplay* Picture(GameObject& parent, const std::string& name) {
    auto* object = GameObject::Create(name, &parent);
    auto* display = object->AddComponent<Utils::LoadedImageDisplay>();
    display->container = object;
    display->image = Child<Engine::UI::Image>(*object, "Image");
    return display;
}

UI::NumericProgressUI* Counter(GameObject& parent, const std::string& name) {
    auto* counter = Child<UI::NumericProgressUI>(parent, name);
    counter->_numericText = Child<Engine::UI::Text>(counter->GetGameObject(), "Value");
    return counter;
}

UI::EndlessLoadingBarController* LoadingBar(GameObject& root) {
    auto* loading = GameObject::Create("Loading", &root);
    auto* bar = loading->AddComponent<UI::EndlessLoadingBarController>();
    bar->_transformToScale = loading;
    return bar;
}

void BuildTournamentRow(GameObject& object) {
    auto* row = object.AddComponent<TournamentDisplayItem>();
    row->_tournamentButton = object.AddComponent<Engine::UI::Button>();
    row->_matchesCompleteProgressBar = Child<Engine::UI::Slider>(object, "MatchesBar");
    row->_matchesCompleteText = Child<Engine::UI::Text>(object, "MatchesText");
    row->_prizeImage = Picture(object, "Picture");
    row->_activeTournamentGraphics = {Group(object, "Active")};
    row->_allMatchesCompletedGraphics = {Group(object, "AllMatchesCompleted")};
    row->_registeredTournamentGraphics = {Group(object, "Registered")};
    row->_availableTournamentGraphics = {Group(object, "Available")};
    row->_resolvedTournamentGraphics = {Group(object, "Resolved")};
    row->_highlightGraphics = {Group(object, "Highlight")};
    row->_titleText = Child<Engine::UI::Text>(object, "Title");
    auto* level = Group(object, "MinimumLevel");
    row->_minimumRuvanLevelContainer = level;
    row->_minimumRuvanLevelTexts = {Child<Engine::UI::Text>(*level, "Level")};
    row->_rankDisplayText = Child<Engine::UI::Text>(object, "Rank");
    auto* price = Group(object, "Price");
    row->_enrollPriceContainer = price;
    row->_enrollPriceText = Child<Engine::UI::Text>(*price, "Amount");
    row->_ruvoCoinIcon = Group(*price, "CoinIcon");
    row->_enrollAvailableBackground = Group(*price, "Available");
    row->_enrollUnavailableBackground = Group(*price, "Unavailable");
    row->_enrollLimitedContainer = Group(object, "Limited");
    row->_tournamentTimeText = Child<Engine::UI::Text>(object, "Time");
    row->BindButton();
}

void BuildLeaderboardRow(GameObject& object) {
    auto* row = object.AddComponent<TournamentLeaderboardDisplayItem>();
    row->_rankText = Child<Engine::UI::Text>(object, "Rank");
    row->_nameText = Child<Engine::UI::Text>(object, "Name");
    row->_diamondsText = Child<Engine::UI::Text>(object, "Diamonds");
    row->_killsText = Child<Engine::UI::Text>(object, "Kills");
    row->_copyPasteText = object.AddComponent<Ruvo::Utils::CopyPasteText>();
    row->_remoteEntryGraphics = {Group(object, "Remote")};
    row->_localEntryGraphics = {Group(object, "Local")};
    row->_firstPlaceGraphics = {Group(object, "FirstPlace")};
    row->_prizePlaceGraphics = {Group(object, "PrizePlace")};
}

void BuildTournamentsScreen() {
    auto* root = GameObject::Create(TournamentsScreenManager::SCENE_NAME);
    auto* screen = root->AddComponent<TournamentsScreenManager>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    screen->_ruvoCoinsBalanceText = Child<Engine::UI::Text>(*root, "Coins");
    screen->_loadingBarController = LoadingBar(*root);
    screen->_tournamentBannerView = Group(*root, "Banners");
    screen->_listContent = Group(*root, "List");
    screen->_rowTemplate = TOURNAMENT_ROW_TEMPLATE;
    auto* tabs = Group(*root, "Categories");
    const std::pair<TournamentsCategory, const char*> categories[] = {
        {TournamentsCategory::All, "All"}, {TournamentsCategory::Registered, "Registered"}, {TournamentsCategory::Ended, "Ended"}};
    for (const auto& [category, name] : categories) {
        auto* button = Child<Engine::UI::Button>(*tabs, name);
        screen->_categoryButtons.push_back({category, button, Child<Engine::UI::Text>(button->GetGameObject(), "Label")});
    }
    screen->BindCategoryButtons();
    Child<Engine::UI::Button>(*root, "Back")->OnClick().AddListener([screen] { screen->GoToMenuCallback(); });
}

void BuildTournamentInfoScreen() {
    auto* root = GameObject::Create(TournamentInfoScreenManager::SCENE_NAME);
    auto* screen = root->AddComponent<TournamentInfoScreenManager>();
    screen->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    screen->_tournamentNameText = Child<Engine::UI::Text>(*root, "Name");
    screen->_timeText = Child<Engine::UI::Text>(*root, "Time");
    screen->_rankDisplayText = Child<Engine::UI::Text>(*root, "Rank");
    auto* diamonds = Counter(*root, "Diamonds");
    screen->_ruvoDiamondsProgress = diamonds;
    screen->_diamondsDisplayText = diamonds->_numericText;
    screen->_killsDisplayText = Child<Engine::UI::Text>(*root, "Kills");
    screen->_starsMinText = Child<Engine::UI::Text>(*root, "StarsMin");
    screen->_starsMaxText = Child<Engine::UI::Text>(*root, "StarsMax");
    screen->_tournamentPrizesDisplayManager = Group(*root, "Prizes");
    screen->_matchTypeInfosContainer = Group(*root, "Missions");
    auto* play = Group(*root, "Play");
    screen->_playButtonContainer = play;
    screen->_playButton = Child<Engine::UI::Button>(*play, "Button");
    auto* board = Group(*root, "Leaderboard");
    screen->_leaderboardCanvasGroup = board->AddComponent<Engine::UI::CanvasGroup>();
    screen->_leaderboardContent = Group(*board, "Rows");
    screen->_leaderboardRowTemplate = TOURNAMENT_LEADERBOARD_ROW_TEMPLATE;
    screen->_ruvoCoinsNumericProgress = Counter(*root, "Coins");
    screen->_gemsNumericProgress = Counter(*root, "Gems");
    auto* positions = root->AddComponent<UI::FlyingResourcesPositionsData>();
    for (auto [type, counter] : {std::pair{UI::FlyingResourceType::Diamonds, screen->_ruvoDiamondsProgress.Get()},
                                 std::pair{UI::FlyingResourceType::RuvoCoins, screen->_ruvoCoinsNumericProgress.Get()},
                                 std::pair{UI::FlyingResourceType::Gems, screen->_gemsNumericProgress.Get()}})
        positions->_flyingResourcesEndPositionDatas.push_back({type, &counter->GetGameObject()});
    const std::pair<UI::FlyingResourceStartPositionType, const char*> starts[] = {
        {UI::FlyingResourceStartPositionType::TournamentMatch, "FlightsFromMatch"},
        {UI::FlyingResourceStartPositionType::TournamentMission, "FlightsFromMission"}};
    for (const auto& [type, name] : starts) positions->_flyingResourcesStartPositionDatas.push_back({type, Group(*root, name)});
    screen->_flyingResourcesPositionsData = positions;

    auto* stand = GameObject::Create("Stand", root);
    auto* displayer = stand->AddComponent<Account::LobbyRuvanDisplayer>();
    displayer->_ruvanContainer = GameObject::Create("Container", stand);
    displayer->_swapRightPosition = GameObject::Create("SwapRight", stand);
    displayer->_swapLaftPosition = GameObject::Create("SwapLeft", stand);
    auto* name = GameObject::Create("Name", stand);
    displayer->_nameTxt = name->AddComponent<Engine::UI::Text>();
    displayer->_labelAnimator = name->AddComponent<Engine::Animator>();
    auto* touch = Child<UI::MenuCharacterButton>(*stand, "Touch");
    displayer->_menuCharacterButton = touch;
    touch->OnCharacterClicked.AddListener([screen] { screen->OnStandClicked(); });
    screen->_ruvanDisplayer = displayer;

    screen->BindButtons();
    Child<Engine::UI::Button>(*root, "Home")->OnClick().AddListener([screen] { screen->GoToMenuCallback(); });
    Child<Engine::UI::Button>(*root, "Back")->OnClick().AddListener([screen] { screen->GoToTournamentsCallback(); });
}

}  // namespace

void InstallTournamentScreens() {
    Engine::SceneManager::RegisterTemplate(TOURNAMENT_ROW_TEMPLATE, [](GameObject& row) { BuildTournamentRow(row); });
    Engine::SceneManager::RegisterTemplate(TOURNAMENT_LEADERBOARD_ROW_TEMPLATE,
                                           [](GameObject& row) { BuildLeaderboardRow(row); });
    Engine::SceneManager::RegisterScene(TournamentsScreenManager::SCENE_NAME,
                                        [](Engine::Scene&) { BuildTournamentsScreen(); });
    Engine::SceneManager::RegisterScene(TournamentInfoScreenManager::SCENE_NAME,
                                        [](Engine::Scene&) { BuildTournamentInfoScreen(); });
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
