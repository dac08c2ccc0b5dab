/*
 * Builds the tournament scenes and list rows in code and connects their parts to the hooks other
 * code calls. InstallTournamentScreens only registers builder functions; the objects are made when
 * a scene is loaded or a row template is instantiated. Each builder adds a component, fills its
 * public fields with the child objects it creates, and binds buttons once those fields are set.
 * The hooks of InstallTournamentScreenParts later search the container they are given for the part
 * a builder placed there, and log an error if it is absent.
 */
#include "meta/tournaments/TournamentScreensInstall.h"

#include <string>

#include "engine/animation/Animator.h"
#include "contracts/tournaments/TournamentScreenPartsHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "meta/tournaments/TournamentBannersInstall.h"
#include "meta/tournaments/TournamentBannerView.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrollPopup.h"
#include "meta/tournaments/TournamentInfoScreenManager.h"
#include "meta/tournaments/TournamentMissionList.h"
#include "meta/tournaments/TournamentPrizesDisplayManager.h"
#include "meta/tournaments/TournamentsScreenManager.h"
#include "shell/ui/buttons/MenuCharacterButton.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Engine::GameObject;

// The rows' heights in canvas units (the list lays them out one under another).
constexpr float TOURNAMENT_ROW_HEIGHT = 220.0f;
constexpr float LEADERBOARD_ROW_HEIGHT = 96.0f;

// Creates a new object under `parent` on every call and returns its component rather than the
// object, so callers that need the object go through GetGameObject().
template <class T>
T* Child(GameObject& parent, const std::string& name) {
    return GameObject::Create(name, &parent)->AddComponent<T>();
}

GameObject* Group(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent); }

// A vertical recycling list over its parent's rectangle, rows `rowExtent` high.
Engine::UI::RecyclingScrollList* RecyclingList(GameObject& parent, const std::string& name, float rowExtent, float spacing) {
    auto* view = GameObject::Create(name, &parent);
    Engine::UI::RectTransform::Of(*view)->StretchToParent();
    // The mask sits on the view and not on the content, so rows that scroll past the view's
    // rectangle are clipped while the content itself can be larger.
    view->AddComponent<Engine::UI::RectMask2D>();
    auto* scroll = view->AddComponent<Engine::UI::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetContent(Engine::UI::RectTransform::Of(*GameObject::Create("Content", view)));
    auto* list = view->AddComponent<Engine::UI::RecyclingScrollList>();
    // The list works on the scroll rect made above, whose content is already set at this point.
    // Row extent and spacing are in the same units, so tournament rows start 220 + 12 = 232 units
    // apart.
    list->SetScrollRect(scroll);
    list->SetRowExtent(rowExtent);
    list->SetSpacing(spacing);
    return list;
}

// A part another install registers (the pop-up, the carousel, the prize panel) made under
// `parent` when its template is there.
GameObject* Part(const char* templateName, GameObject& parent) {
    // The template check comes first, so a part that is not registered gives null and the scene is
    // built without it. The builders below ignore the result: the absence shows up later, when a
    // hook searches the container and finds no component.
    return Engine::SceneManager::HasTemplate(templateName) ? Engine::SceneManager::Instantiate(templateName, &parent)
                                                           : nullptr;
}

// Puts the list component on the container itself, where the InitializeMissions hook finds it by
// searching from that container. The items go under the scroll rect's content so that they move
// with it, while the progress bar and text are siblings of the scroll object and stay in place.
void BuildMissionList(GameObject& missions) {
    auto* list = missions.AddComponent<TournamentMissionList>();
    auto* scrollObject = GameObject::Create("Scroll", &missions);
    auto* scroll = scrollObject->AddComponent<Engine::UI::ScrollRect>();
    auto* items = GameObject::Create("Items", scrollObject);
    scroll->SetContent(Engine::UI::RectTransform::Of(*items));
    scroll->SetHorizontal(false);
    list->_matchTypeInfosScrollRect = scroll;
    list->_matchTypeInfosContainer = items;
    list->_matchesCompleteProgressBar = Child<Engine::UI::Slider>(missions, "MatchesBar");
    list->_matchesCompleteText = Child<Engine::UI::Text>(missions, "MatchesText");
}

Utils::LoadedImageDisplay* Picture(GameObject& parent, const std::string& name) {
    auto* object = GameObject::Create(name, &parent);
    auto* display = object->AddComponent<Utils::LoadedImageDisplay>();
    // The container is the object that carries the component, and the image is its child, so
    // switching the container off takes the image with it.
    display->container = object;
    display->image = Child<Engine::UI::Image>(*object, "Image");
    return display;
}

UI::NumericProgressUI* Counter(GameObject& parent, const std::string& name) {
    auto* counter = Child<UI::NumericProgressUI>(parent, name);
    // The text is a child of the counter's own object, and BuildTournamentInfoScreen reads it back
    // from this field to share it with the screen.
    counter->_numericText = Child<Engine::UI::Text>(counter->GetGameObject(), "Value");
    return counter;
}

UI::EndlessLoadingBarController* LoadingBar(GameObject& root) {
    auto* loading = GameObject::Create("Loading", &root);
    auto* bar = loading->AddComponent<UI::EndlessLoadingBarController>();
    // The scaled object is the one holding the component, so the bar needs no separate child.
    bar->_transformToScale = loading;
    return bar;
}

// Fills one pooled list row. Nothing about a particular tournament is set here, as the list reuses
// rows for different entries; only the object tree and the references into it are fixed.
void BuildTournamentRow(GameObject& object) {
    auto* row = object.AddComponent<TournamentDisplayItem>();
    row->_tournamentButton = object.AddComponent<Engine::UI::Button>();
    row->_matchesCompleteProgressBar = Child<Engine::UI::Slider>(object, "MatchesBar");
    row->_matchesCompleteText = Child<Engine::UI::Text>(object, "MatchesText");
    row->_prizeImage = Picture(object, "Picture");
    // Each state has a list of graphics, here with a single group in it. Further objects for a
    // state can be added to its braces without touching the row's other fields.
    row->_activeTournamentGraphics = {Group(object, "Active")};
    row->_allMatchesCompletedGraphics = {Group(object, "AllMatchesCompleted")};
    row->_registeredTournamentGraphics = {Group(object, "Registered")};
    row->_availableTournamentGraphics = {Group(object, "Available")};
    row->_resolvedTournamentGraphics = {Group(object, "Resolved")};
    row->_highlightGraphics = {Group(object, "Highlight")};
    row->_titleText = Child<Engine::UI::Text>(object, "Title");
    // The level text is made under the container, so showing or hiding that one object covers
    // both. The price group below is arranged the same way, with its amount, coin icon and two
    // backgrounds inside.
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
    // Comes last so that the button and the other fields are already filled when the row binds its
    // click.
    row->BindButton();
}

void BuildLeaderboardRow(GameObject& object) {
    auto* row = object.AddComponent<TournamentLeaderboardDisplayItem>();
    row->_rankText = Child<Engine::UI::Text>(object, "Rank");
    row->_nameText = Child<Engine::UI::Text>(object, "Name");
    row->_diamondsText = Child<Engine::UI::Text>(object, "Diamonds");
    row->_killsText = Child<Engine::UI::Text>(object, "Kills");
    // Added to the row object itself rather than to a child, unlike the texts above.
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
    // The carousel must sit inside the banners object, because the ShowBanners hook looks for a
    // TournamentBannerView below the container it receives.
    Part(TOURNAMENT_BANNER_VIEW_TEMPLATE, *screen->_tournamentBannerView.Get());
    screen->_recyclableScrollRect = RecyclingList(*root, "List", TOURNAMENT_ROW_HEIGHT, 12.0f);
    screen->_rowTemplate = TOURNAMENT_ROW_TEMPLATE;
    auto* tabs = Group(*root, "Categories");
    // The order of this array is the order in which the tabs are created and stored in
    // _categoryButtons. A new category needs its entry here to get a button.
    const std::pair<TournamentsCategory, const char*> categories[] = {
        {TournamentsCategory::All, "All"}, {TournamentsCategory::Registered, "Registered"}, {TournamentsCategory::Ended, "Ended"}};
    for (const auto& [category, name] : categories) {
        auto* button = Child<Engine::UI::Button>(*tabs, name);
        screen->_categoryButtons.push_back({category, button, Child<Engine::UI::Text>(button->GetGameObject(), "Label")});
    }
    // Must follow the loop: a button pushed into _categoryButtons after this call would not be
    // there to bind.
    screen->BindCategoryButtons();
    // The raw `screen` pointer is usable here because the button is a descendant of the object
    // that owns the screen component, so the two share a lifetime.
    Child<Engine::UI::Button>(*root, "Back")->OnClick().AddListener([screen] { screen->GoToMenuCallback(); });
    Part(TournamentEnrollPopup::TEMPLATE_NAME, *root);  // last: drawn over the list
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
    // The diamonds text is the counter's own text, not a second object, so the screen and the
    // counter write to the same place. A change to one's formatting shows in the other's output.
    screen->_diamondsDisplayText = diamonds->_numericText;
    screen->_killsDisplayText = Child<Engine::UI::Text>(*root, "Kills");
    screen->_starsMinText = Child<Engine::UI::Text>(*root, "StarsMin");
    screen->_starsMaxText = Child<Engine::UI::Text>(*root, "StarsMax");
    screen->_tournamentPrizesDisplayManager = Group(*root, "Prizes");
    // Placed inside the prizes object so that the ShowPrizes hook can find the panel when the
    // screen passes that container.
    Part(TOURNAMENT_PRIZES_DISPLAY_TEMPLATE, *screen->_tournamentPrizesDisplayManager.Get());
    screen->_matchTypeInfosContainer = Group(*root, "Missions");
    BuildMissionList(*screen->_matchTypeInfosContainer.Get());
    auto* play = Group(*root, "Play");
    screen->_playButtonContainer = play;
    screen->_playButton = Child<Engine::UI::Button>(*play, "Button");
    auto* board = Group(*root, "Leaderboard");
    Engine::UI::RectTransform::Of(*board)->StretchToParent();
    // One canvas group on the board covers the rows list created under it, so the leaderboard can
    // be faded or blocked as a whole.
    screen->_leaderboardCanvasGroup = board->AddComponent<Engine::UI::CanvasGroup>();
    screen->_leaderboardList = RecyclingList(*board, "Rows", LEADERBOARD_ROW_HEIGHT, 4.0f);
    screen->_leaderboardRowTemplate = TOURNAMENT_LEADERBOARD_ROW_TEMPLATE;
    screen->_ruvoCoinsNumericProgress = Counter(*root, "Coins");
    screen->_gemsNumericProgress = Counter(*root, "Gems");
    auto* positions = root->AddComponent<UI::FlyingResourcesPositionsData>();
    // Reads the three counters back from the screen's fields and dereferences them unchecked, so
    // the loop has to stay below the lines that assign them. Each resource type is paired with the
    // counter object its flight ends at.
    for (auto [type, counter] : {std::pair{UI::FlyingResourceType::Diamonds, screen->_ruvoDiamondsProgress.Get()},
                                 std::pair{UI::FlyingResourceType::RuvoCoins, screen->_ruvoCoinsNumericProgress.Get()},
                                 std::pair{UI::FlyingResourceType::Gems, screen->_gemsNumericProgress.Get()}})
        positions->_flyingResourcesEndPositionDatas.push_back({type, &counter->GetGameObject()});
    // Each start type gets an empty object under the root whose position alone matters, so moving
    // a flight's origin means moving that object.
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
    // The text and the animator share one object, so the animation acts on the label that shows
    // the name.
    displayer->_nameTxt = name->AddComponent<Engine::UI::Text>();
    displayer->_labelAnimator = name->AddComponent<Engine::Animator>();
    auto* touch = Child<UI::MenuCharacterButton>(*stand, "Touch");
    displayer->_menuCharacterButton = touch;
    touch->OnCharacterClicked.AddListener([screen] { screen->OnStandClicked(); });
    screen->_ruvanDisplayer = displayer;

    // Runs after _playButton and the other fields are filled. The Home and Back buttons are not
    // stored in fields, so they get their listeners directly below.
    screen->BindButtons();
    Child<Engine::UI::Button>(*root, "Home")->OnClick().AddListener([screen] { screen->GoToMenuCallback(); });
    Child<Engine::UI::Button>(*root, "Back")->OnClick().AddListener([screen] { screen->GoToTournamentsCallback(); });
}

}  // namespace

// Stores builders under names and creates no objects, so it can run before the parts those
// builders look up are registered. The row names used here must match the ones the builders give
// to _rowTemplate and _leaderboardRowTemplate.
void InstallTournamentScreens() {
    Engine::SceneManager::RegisterTemplate(TOURNAMENT_ROW_TEMPLATE, [](GameObject& row) { BuildTournamentRow(row); });
    Engine::SceneManager::RegisterTemplate(TOURNAMENT_LEADERBOARD_ROW_TEMPLATE,
                                           [](GameObject& row) { BuildLeaderboardRow(row); });
    Engine::SceneManager::RegisterScene(TournamentsScreenManager::SCENE_NAME,
                                        [](Engine::Scene&) { BuildTournamentsScreen(); });
    Engine::SceneManager::RegisterScene(TournamentInfoScreenManager::SCENE_NAME,
                                        [](Engine::Scene&) { BuildTournamentInfoScreen(); });
}

// Each hook is assigned, not appended, so a repeated call replaces it with an equal one. The hooks
// keep no part pointer between calls: the part is looked up each time, which keeps them valid
// across scene changes.
void InstallTournamentScreenParts() {
    TournamentScreenPartsHooks::HideEnrolmentPopup = [] {
        if (auto* popup = TournamentEnrollPopup::Live()) popup->Hide();
    };
    TournamentScreenPartsHooks::ShowBanners = [](Engine::GameObject* container, const std::vector<TournamentBannerInfo>& banners,
                                                 std::function<void(const std::string&)> onClicked) {
        auto* view = container ? container->GetComponentInChildren<TournamentBannerView>(true) : nullptr;
        if (!view) {
            Engine::Log::Error("No tournament banner carousel to show the banners in");
            return;
        }
        std::vector<TournamentBanner> shown;
        for (const auto& b : banners)
            shown.push_back({b.ImageUrl, b.Order, b.TargetTournamentId, b.TargetLocalTournamentId});
        // Set before Initialize so that the banners never appear without their callback.
        view->OnBannerClicked = std::move(onClicked);
        view->Initialize(shown);
    };
    TournamentScreenPartsHooks::ShowPrizes = [](Engine::GameObject* container, const std::string& tournamentId) {
        auto* display = container ? container->GetComponentInChildren<TournamentPrizesDisplayManager>(true) : nullptr;
        if (!display) {
            Engine::Log::Error("No tournament prize panel to show the prizes of " + tournamentId);
            return;
        }
        try {
            ShowTournamentPrizes(*display, TournamentDataUtils::GetDataByTournamentId(tournamentId));
        } catch (const std::exception& e) {
            // A failed lookup clears the panel too; otherwise it could go on showing the prizes of
            // the tournament displayed before.
            display->Hide();
            Engine::Log::Error("Tournament prizes of " + tournamentId + " not shown: " + e.what());
        }
    };
    // Returns false both when there is no list and when the lookup or setup throws, so the caller
    // cannot tell the two apart except by the log. Otherwise the result is the list's own.
    TournamentScreenPartsHooks::InitializeMissions = [](Engine::GameObject* container, const std::string& tournamentId) {
        auto* list = container ? container->GetComponentInChildren<TournamentMissionList>(true) : nullptr;
        if (!list) {
            Engine::Log::Error("No tournament mission list to show the missions of " + tournamentId);
            return false;
        }
        try {
            return list->InitializeMissions(TournamentDataUtils::GetDataByTournamentId(tournamentId));
        } catch (const std::exception& e) {
            Engine::Log::Error("Tournament missions of " + tournamentId + " not shown: " + e.what());
            return false;
        }
    };
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
