/*
 * Builds the shell's lasting UI objects in code and registers the templates they draw on. Create
 * is the way in: it registers the templates, then makes the pop-up manager and the main loading
 * screen, each if it is missing. The manager's own pop-ups are made first, then the builders
 * stored through AddPopupBuilder run and add theirs. Components get their parts through public
 * handle fields, so a part that is renamed or left out here has to be matched in the component
 * that reads it.
 */
#include "shell/ui/templates/PersistentShellUI.h"

#include <map>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/InputField.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "shell/ui/LoadingPanelCharacterPortrait.h"
#include "shell/ui/LoadingScreen.h"
#include "shell/ui/templates/PopupBuild.h"

namespace Ruvo::UI::PersistentShellUI {

namespace ShellUIParts {

using namespace Build;
using Engine::Color;

constexpr glm::vec2 kPanel{680.0f, 400.0f};
constexpr glm::vec2 kButton{240.0f, 64.0f};
// The three orders are ranked, 200 over 150 over 100: with the higher order in front, a pop-up
// such as the reconnect question stays visible over both kinds of loading screen. Keep the ranking
// when changing a number.
constexpr int kPopupsSortingOrder = 200;
constexpr int kGenericLoadingSortingOrder = 150;
constexpr int kLoadingSortingOrder = 100;

// The map lives inside the function, so it is constructed at the first call and can be filled even
// while other static objects are still being initialised. Being a std::map, it yields the builders
// in name order, not in the order they were added.
std::map<std::string, PopupBuilder>& Builders() {
    static std::map<std::string, PopupBuilder> builders;
    return builders;
}

// Makes an object without a parent that carries its own canvas, and a raycaster so that its
// buttons can be clicked. MakeLoadingScreen fetches the canvas back from the returned object.
Engine::GameObject* CanvasRoot(const std::string& name, int sortingOrder) {
    Engine::GameObject* root = Engine::UI::CreateUIObject(name);
    auto* canvas = root->AddComponent<Engine::UI::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    root->AddComponent<Engine::UI::GraphicRaycaster>();
    return root;
}

// Lets the compiler work out the pop-up type, so the assignments in MakePopupManager need not
// spell it.
template <class P>
Engine::Handle<P> Wired(P* popup) { return Engine::Handle<P>(popup); }

// The corner close button: closes with an answer, like the main button.
Engine::GameObject* CloseCorner(Engine::GameObject& panel, BasicPopup& popup) {
    // The centre lies 30 units in from the right and top edges; with half of 48 taken off, the
    // button keeps a margin of 6 to both.
    auto corner = TextButton(panel, "CloseButton", TopRight, {-30.0f, -30.0f}, {48.0f, 48.0f}, "X");
    // The listener holds a handle, not the raw pointer, and asks it at each click: when the handle
    // yields null, the click does nothing. The other buttons below do the same.
    corner.button->OnClick().AddListener([handle = Engine::Handle<BasicPopup>(&popup)] {
        if (auto* p = handle.Get()) p->CloseCallback();
    });
    return &corner.button->GetGameObject();
}

// Serves both the plain message and the reconnect pop-up, which differ in name and caption. The
// main button and the corner button both end in CloseCallback, so nothing here tells the pop-up
// which of them was pressed.
GenericPopup* MessagePopup(Engine::GameObject& parent, const std::string& name, const std::string& buttonCaption) {
    Engine::GameObject* panel = nullptr;
    auto* popup = MakePopup<GenericPopup>(parent, name, &panel, kPanel);
    auto answer = TextButton(*panel, "Button", Bottom, {0.0f, 60.0f}, kButton, buttonCaption);
    answer.button->OnClick().AddListener([handle = Engine::Handle<GenericPopup>(popup)] {
        if (auto* p = handle.Get()) p->CloseCallback();
    });
    popup->_buttonText = Engine::Handle<Engine::UI::Text>(answer.caption);
    popup->_closeButton = Engine::Handle<Engine::GameObject>(CloseCorner(*panel, *popup));
    return popup;
}

// Passes no address for the panel, which MakePopup allows, since nothing is added to it. With no
// button to call CloseCallback, this pop-up has to be closed from code.
GenericPopup* NoButtonsPopup(Engine::GameObject& parent) {
    return MakePopup<GenericPopup>(parent, "NoButtonsPopup", nullptr, kPanel);
}

// Has no corner button: OK is the one button made here, and it closes through CloseCallback like
// the message pop-up's.
GenericPromptPopup* PromptPopup(Engine::GameObject& parent) {
    Engine::GameObject* panel = nullptr;
    auto* popup = MakePopup<GenericPromptPopup>(parent, "PromptPopup", &panel, kPanel);
    // Lifts the body text from the height DressPopup gave it, 10, to 70, so that its centre lies
    // 100 units above the input field's at -30 instead of 40.
    popup->DescriptionText.Get()->GetGameObject().GetComponent<Engine::UI::RectTransform>()->SetAnchoredPosition(
        {0.0f, 70.0f});
    auto* field = Picture(*panel, "Input", Centre, {0.0f, -30.0f}, {520.0f, 60.0f}, Color{1.0f, 1.0f, 1.0f, 0.15f});
    // Picture switches raycasts off, and without this the field would not receive the click that
    // starts typing. The two labels inside keep theirs off, so a click on the text reaches the
    // field.
    field->SetRaycastTarget(true);
    Engine::GameObject& fieldObject = field->GetGameObject();
    auto* input = fieldObject.AddComponent<Engine::UI::InputField>();
    input->SetTextComponent(Label(fieldObject, "Text", Centre, {0.0f, 0.0f}, {500.0f, 56.0f}, 26.0f));
    auto* placeholder = Label(fieldObject, "Placeholder", Centre, {0.0f, 0.0f}, {500.0f, 56.0f}, 26.0f);
    // The same white as the typed text at 45% alpha, so the hint can be told from an entry.
    placeholder->SetColor(Color{1.0f, 1.0f, 1.0f, 0.45f});
    input->SetPlaceholder(placeholder);
    popup->_input = Engine::Handle<Engine::UI::InputField>(input);
    auto ok = TextButton(*panel, "Button", Bottom, {0.0f, 60.0f}, kButton, "OK");
    ok.button->OnClick().AddListener([handle = Engine::Handle<GenericPromptPopup>(popup)] {
        if (auto* p = handle.Get()) p->CloseCallback();
    });
    return popup;
}

// Button1 accepts; Button2 and Button3 open the terms of use and the privacy policy.
ResultPromisePopup* TermsPopup(Engine::GameObject& parent) {
    Engine::GameObject* panel = nullptr;
    auto* popup = MakePopup<ResultPromisePopup>(parent, "TermsAndConditionsPopup", &panel, {760.0f, 440.0f});
    popup->TitleText.Get()->SetText("Terms of Use");
    popup->DescriptionText.Get()->SetText(
        "Please read and accept our Terms of Use and Privacy Policy before you play.");
    // One handle, copied into all three listeners, so none of them refers to this function's
    // locals after it returns.
    const Engine::Handle<ResultPromisePopup> handle(popup);
    auto accept = TextButton(*panel, "Button1", Bottom, {0.0f, 60.0f}, kButton, "Accept");
    accept.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->OnClickedButton1(); });
    // The two link buttons are 240 wide and centred 190 to either side: they span -310 to -70 and
    // 70 to 310, inside the 760-wide panel. At 150 up they also clear Accept, whose top edge is at
    // 60 + 32 = 92.
    auto terms = TextButton(*panel, "Button2", Bottom, {-190.0f, 150.0f}, kButton, "Terms of Use");
    terms.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->OnClickedButton2(); });
    auto privacy = TextButton(*panel, "Button3", Bottom, {190.0f, 150.0f}, kButton, "Privacy Policy");
    privacy.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->OnClickedButton3(); });
    return popup;
}

// Makes the manager before its pop-ups because they are children of its object. Create calls this
// when no manager exists, so a builder added later is not run until a manager has to be made
// again.
void MakePopupManager() {
    Engine::GameObject* root = CanvasRoot(PopupManagerObjectName, kPopupsSortingOrder);
    auto* manager = root->AddComponent<GenericPopupManager>();
    manager->_messagePopup = Wired(MessagePopup(*root, "MessagePopup", "OK"));
    manager->_noButtonsPopup = Wired(NoButtonsPopup(*root));
    manager->_promptPopup = Wired(PromptPopup(*root));
    manager->_reconnectPopup = Wired(MessagePopup(*root, "ReconnectPopup", "Reconnect"));
    manager->_termsAndConditionsPopup = Wired(TermsPopup(*root));
    // The builders come last: they find the fields above already set, and one that assigns the
    // same field replaces the handle.
    for (const auto& [name, build] : Builders()) build(*manager, *root);
}

// Builds either view from one layout. Both get the bar, the percentage and the status label; the
// match view adds instructions, the player count and the containers for the two match layouts.
LoadingScreenView* MakeLoadingView(Engine::GameObject& screen, const std::string& name, bool isMatch) {
    Engine::GameObject& object = Fill(screen, name)->GetGameObject();
    // Switched off before the view component is added, so the view stays hidden while its fields
    // are being filled and until something activates it.
    object.SetActive(false);
    auto* view = object.AddComponent<LoadingScreenView>();
    view->_isMatchLoadingScreen = isMatch;
    view->_showStatusText = !isMatch;
    Picture(object, "BarBack", Bottom, {0.0f, 80.0f}, {820.0f, 36.0f}, Color{0.0f, 0.0f, 0.0f, 0.6f});
    // Eight units smaller than the back in both directions and centred on the same point, which
    // leaves a rim of 4 all round: (820 - 812) / 2 and (36 - 28) / 2.
    auto* fill = Picture(object, "BarFill", Bottom, {0.0f, 80.0f}, {812.0f, 28.0f}, Color{0.98f, 0.76f, 0.15f, 1.0f});
    // The fill amount takes effect in the Filled type, which cuts the image instead of resizing
    // it: at 0.5, 406 of the 812 units show. It starts at 0, an empty bar.
    fill->SetType(Engine::UI::ImageType::Filled);
    fill->SetFillMethod(Engine::UI::FillMethod::Horizontal);
    fill->SetFillAmount(0.0f);
    view->_fillImage = Engine::Handle<Engine::UI::Image>(fill);
    view->_percentText = Engine::Handle<Engine::UI::Text>(Label(object, "Percent", Bottom, {0.0f, 80.0f}, {200.0f, 30.0f}, 22.0f));
    view->_statusText = Engine::Handle<Engine::UI::Text>(Label(object, "Status", Bottom, {0.0f, 130.0f}, {820.0f, 34.0f}, 24.0f));
    // The application view leaves here with the fields below unset, so code shared by both views
    // must expect empty handles in them.
    if (!isMatch) return view;
    view->_instructionsText =
        Engine::Handle<Engine::UI::Text>(Label(object, "Instructions", Top, {0.0f, -70.0f}, {900.0f, 60.0f}, 30.0f));
    view->_playersLoadedText =
        Engine::Handle<Engine::UI::Text>(Label(object, "PlayersLoaded", Bottom, {0.0f, 180.0f}, {400.0f, 34.0f}, 24.0f));
    view->_teamVsTeamContainer = Engine::Handle<Engine::GameObject>(&Fill(object, "TeamVsTeam")->GetGameObject());
    Engine::GameObject& royale = Fill(object, "Royale")->GetGameObject();
    view->_royaleContainer = Engine::Handle<Engine::GameObject>(&royale);
    Engine::GameObject& cells = Box(royale, "Portraits", Centre, {0.0f, 40.0f}, {1000.0f, 380.0f})->GetGameObject();
    view->_ruvanPortraitsContainer = Engine::Handle<Engine::GameObject>(&cells);
    view->_ruvanPortraitsGrid = Engine::Handle<Engine::UI::GridLayoutGroup>(cells.AddComponent<Engine::UI::GridLayoutGroup>());
    // A template name, not an object: the portraits can be made once RegisterShellTemplates has
    // registered it, which Create does before it makes this screen.
    view->_ruvanPortraitTemplate = LoadingPortraitTemplate;
    return view;
}

void MakeLoadingScreen() {
    Engine::GameObject* root = CanvasRoot(LoadingScreenObjectName, kLoadingSortingOrder);
    auto* screen = root->AddComponent<LoadingScreen>();
    // Marks this screen as the main one; Create looks for that through LoadingScreen::Main before
    // making another.
    screen->_isMain = true;
    screen->_canvases = {Engine::Handle<Engine::UI::Canvas>(root->GetComponent<Engine::UI::Canvas>())};
    auto* regular = Fill(*root, "RegularBackground")->GetGameObject().AddComponent<Engine::UI::Image>();
    regular->SetColor(Color{0.09f, 0.16f, 0.32f, 1.0f});
    auto* tournament = Fill(*root, "TournamentBackground")->GetGameObject().AddComponent<Engine::UI::Image>();
    tournament->SetColor(Color{0.24f, 0.1f, 0.3f, 1.0f});
    // The two backgrounds cover the same area, so one has to be off; the regular one is the
    // starting state.
    tournament->GetGameObject().SetActive(false);
    screen->_regularBackgroundContainers = {Engine::Handle<Engine::GameObject>(&regular->GetGameObject())};
    screen->_tournamentBackgroundContainers = {Engine::Handle<Engine::GameObject>(&tournament->GetGameObject())};
    screen->_appLoadingView = Engine::Handle<LoadingScreenView>(MakeLoadingView(*root, "AppLoadingView", false));
    screen->_matchLoadingView = Engine::Handle<LoadingScreenView>(MakeLoadingView(*root, "MatchLoadingView", true));
}

// Both registrations are guarded by HasTemplate, so a repeated Create keeps the first, and a
// template already registered under the same path is left alone.
void RegisterShellTemplates() {
    if (!Engine::SceneManager::HasTemplate(LoadingPortraitTemplate)) {
        Engine::SceneManager::RegisterTemplate(LoadingPortraitTemplate, [](Engine::GameObject& object) {
            Engine::UI::RectTransform::Of(object)->SetSizeDelta({120.0f, 120.0f});
            auto* cell = object.AddComponent<LoadingPanelCharacterPortrait>();
            Engine::GameObject& container = Fill(object, "Container")->GetGameObject();
            cell->_containerTransform = Engine::Handle<Engine::GameObject>(&container);
            auto* portrait = Picture(container, "Portrait", Centre, {0.0f, 0.0f}, {110.0f, 110.0f}, Engine::Colors::White);
            // Image and object handles point at the same portrait: one gives access to the
            // picture, the other to the whole object. The question mark fills the same 110-unit
            // box.
            cell->_portraitImage = Engine::Handle<Engine::UI::Image>(portrait);
            cell->_ruvanPortrait = Engine::Handle<Engine::GameObject>(&portrait->GetGameObject());
            auto* unknown = Label(container, "QuestionMark", Centre, {0.0f, 0.0f}, {110.0f, 110.0f}, 64.0f, "?");
            cell->_questionMarkPortrait = Engine::Handle<Engine::GameObject>(&unknown->GetGameObject());
        });
    }
    if (!Engine::SceneManager::HasTemplate(GenericLoadingScreen::TEMPLATE_PATH)) {
        Engine::SceneManager::RegisterTemplate(GenericLoadingScreen::TEMPLATE_PATH, [](Engine::GameObject& object) {
            Engine::UI::RectTransform::Of(object);
            object.AddComponent<Engine::UI::Canvas>()->SetSortingOrder(kGenericLoadingSortingOrder);
            object.AddComponent<Engine::UI::GraphicRaycaster>();
            Engine::GameObject& container = Fill(object, "Container")->GetGameObject();
            // The container is off while the root stays active, so the screen component added to
            // the root below is not switched off along with what it shows.
            container.SetActive(false);
            auto* regular = Fill(container, "RegularBackground")->GetGameObject().AddComponent<Engine::UI::Image>();
            regular->SetColor(Color{0.09f, 0.16f, 0.32f, 1.0f});
            auto* tournament = Fill(container, "TournamentBackground")->GetGameObject().AddComponent<Engine::UI::Image>();
            tournament->SetColor(Color{0.24f, 0.1f, 0.3f, 1.0f});
            auto* screen = object.AddComponent<GenericLoadingScreen>();
            screen->_container = Engine::Handle<Engine::GameObject>(&container);
            screen->_regularBackgroundContainer = Engine::Handle<Engine::GameObject>(&regular->GetGameObject());
            screen->_tournamentsBackgroundContainer = Engine::Handle<Engine::GameObject>(&tournament->GetGameObject());
        });
    }
}

}  // namespace ShellUIParts

// Stores the builder and runs nothing. An empty function is accepted here but would throw
// std::bad_function_call when MakePopupManager calls it.
void AddPopupBuilder(const std::string& name, PopupBuilder builder) { ShellUIParts::Builders()[name] = std::move(builder); }

// Can be called repeatedly: the manager and the loading screen are checked separately, so one that
// survives is kept while the other is made. The server check comes first, so not even the
// templates are registered there.
void Create() {
    if (Bootstrap::IsDedicatedServer()) return;
    ShellUIParts::RegisterShellTemplates();
    if (!GenericPopupManager::Instance()) ShellUIParts::MakePopupManager();
    if (!LoadingScreen::Main()) ShellUIParts::MakeLoadingScreen();
}

}  // namespace Ruvo::UI::PersistentShellUI
