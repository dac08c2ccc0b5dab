/*
 * Builds the lobby console's object tree in code and registers it as a scene. Build creates the
 * canvas component first, then hangs panels, texts and buttons under its root and stores pointers
 * to them in the canvas and panel fields. Clicks travel back through weak handles to methods of
 * the canvas or of the panel concerned. List rows are not built here: they come from two named
 * templates that the lists refer to by key.
 */
#include <string>

#include "backend/simple/QuindleCanvas.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Harlo::Quindle::Simple {

namespace {

using Engine::GameObject;
using Engine::UI::Button;
using Engine::UI::CreateUIObject;
using Engine::UI::Text;

// These keys tie two places together: RegisterTemplates stores a builder under each, and Build
// hands the same key to a list as its _entryTemplate. A key that differs between the two would
// leave the list without its row.
constexpr const char* MatchEntryTemplate = "QuindleConsole/MatchListEntry";
constexpr const char* PlayerEntryTemplate = "QuindleConsole/PlayerListEntry";

Text* AddText(GameObject* parent, const std::string& name, const std::string& text = "") {
    auto* t = CreateUIObject(name, parent)->AddComponent<Text>();
    t->SetText(text);
    return t;
}

// The name serves twice, as the object's name and as the visible label, so renaming a button's
// object also changes what the player reads. The label is a child object because the button
// component sits on the parent.
template <class F>
Button* AddButton(GameObject* parent, const std::string& name, F onClick) {
    GameObject* o = CreateUIObject(name, parent);
    auto* b = o->AddComponent<Button>();
    AddText(o, "Label", name);
    b->OnClick().AddListener(std::move(onClick));
    return b;
}

// P must have a _titleText field. The panel is returned already inactive, and callers go on adding
// children to it in that state, so nothing shows until other code activates it.
template <class P>
P* AddPanel(GameObject* canvas, const std::string& name, const std::string& title) {
    GameObject* o = CreateUIObject(name, canvas);
    auto* panel = o->AddComponent<P>();
    panel->_titleText = AddText(o, "Title", title);
    o->SetActive(false);
    return panel;
}

// Templates outlive a single Build, so each is registered only if its key is still free; building
// the console again reuses the first registration.
void RegisterTemplates() {
    if (!Engine::SceneManager::HasTemplate(MatchEntryTemplate))
        Engine::SceneManager::RegisterTemplate(MatchEntryTemplate, [](GameObject& o) {
            auto* entry = o.AddComponent<MatchListEntry>();
            entry->_matchNameText = AddText(&o, "Name");
            // The click listener holds a handle, not the raw pointer, so a click that arrives
            // after the row is destroyed finds null and does nothing.
            Engine::Handle<MatchListEntry> handle(entry);
            AddButton(&o, "Join", [handle] {
                if (auto* e = handle.Get()) e->Clicked();
            });
        });
    if (!Engine::SceneManager::HasTemplate(PlayerEntryTemplate))
        Engine::SceneManager::RegisterTemplate(PlayerEntryTemplate, [](GameObject& o) {
            auto* entry = o.AddComponent<PlayerListEntry>();
            entry->_nameText = AddText(&o, "Name");
            entry->_descriptionText = AddText(&o, "Description");
            entry->_readyToggle = CreateUIObject("Ready", &o)->AddComponent<Engine::UI::Toggle>();
        });
}

}  // namespace

// On return all panels, the popup and the warning text are inactive; only the root with its title
// is left active. The returned canvas belongs to the root object created here.
QuindleCanvas* QuindleConsoleScene::Build(GameObject* parent) {
    RegisterTemplates();
    GameObject* root = CreateUIObject("QuindleCanvas", parent);
    root->AddComponent<Engine::UI::Canvas>();
    auto* canvas = root->AddComponent<QuindleCanvas>();
    // The title is copied once, from the value _title has right after the component is added; no
    // pointer to this text is kept, so a later change of _title is not carried over here.
    AddText(root, "Title", canvas->_title);
    Engine::Handle<QuindleCanvas> c(canvas);
    // Turns a canvas method into a click listener. For example, on(&QuindleCanvas::Ready) gives a
    // closure that calls Ready on the canvas, or does nothing once the canvas is gone. Both
    // lambdas capture by value because the listeners outlive this function's locals.
    auto on = [c](auto member) {
        return [c, member] {
            if (auto* q = c.Get()) (q->*member)();
        };
    };

    canvas->_loadingPanel = AddPanel<QuindleLoadingPanel>(root, "LoadingPanel", "Loading");
    canvas->_loadingPanel->_subtitleText = AddText(&canvas->_loadingPanel->GetGameObject(), "Subtitle");

    auto* mm = canvas->_matchMakeLoadingPanel = AddPanel<QuindleMatchMakeLoadingPanel>(root, "MatchMakePanel", "Match-making");
    mm->_subtitleText = AddText(&mm->GetGameObject(), "Subtitle");
    AddButton(&mm->GetGameObject(), "Abort", on(&QuindleCanvas::AbortMatchMake));

    auto* main = canvas->_mainPanel = AddPanel<QuindleCanvasMainPanel>(root, "MainPanel", "Lobby");
    AddButton(&main->GetGameObject(), "Quick match", on(&QuindleCanvas::QuickMatch));
    AddButton(&main->GetGameObject(), "Custom game", on(&QuindleCanvas::ListCustomMatches));

    auto* custom = canvas->_customMatchPanel = AddPanel<QuindleCanvasCustomMatchPanel>(root, "CustomMatchPanel", "Matches");
    GameObject* matchList = CreateUIObject("MatchList", &custom->GetGameObject());
    custom->_matchList = matchList->AddComponent<BaseList>();
    custom->_matchList->_entryTemplate = MatchEntryTemplate;
    Engine::Handle<QuindleCanvasCustomMatchPanel> cp(custom);
    // Same idea as the canvas helper above, but aimed at the custom match panel, whose paging and
    // back buttons are handled by the panel itself.
    auto onCustom = [cp](void (QuindleCanvasCustomMatchPanel::*member)()) {
        return [cp, member] {
            if (auto* p = cp.Get()) (p->*member)();
        };
    };
    AddButton(&custom->GetGameObject(), "Next", onCustom(&QuindleCanvasCustomMatchPanel::NextPageClicked));
    AddButton(&custom->GetGameObject(), "Previous", onCustom(&QuindleCanvasCustomMatchPanel::PreviousPageClicked));
    AddButton(&custom->GetGameObject(), "Back", onCustom(&QuindleCanvasCustomMatchPanel::BackClicked));
    AddButton(&custom->GetGameObject(), "Create match", onCustom(&QuindleCanvasCustomMatchPanel::CreateMatchClicked));

    auto* room = canvas->_matchRoomPanel = AddPanel<QuindleCanvasMatchRoomPanel>(root, "MatchRoomPanel", "Match room");
    GameObject* playerList = CreateUIObject("PlayerList", &room->GetGameObject());
    room->_playerList = playerList->AddComponent<BaseList>();
    room->_playerList->_entryTemplate = PlayerEntryTemplate;
    // These three buttons are also stored in the room panel, unlike the paging buttons above, so
    // the panel can reach them after the build.
    room->_readyButton = AddButton(&room->GetGameObject(), "Ready", on(&QuindleCanvas::Ready));
    room->_startButton = AddButton(&room->GetGameObject(), "Start", on(&QuindleCanvas::StartMatch));
    room->_leaveButton = AddButton(&room->GetGameObject(), "Leave", on(&QuindleCanvas::LeaveMatch));

    auto* name = canvas->_enterNamePanel = AddPanel<QuindleCanvasEnterNamePanel>(root, "EnterNamePanel", "Your name");
    name->_requirementText = AddText(&name->GetGameObject(), "Requirement");
    name->_nameInput = CreateUIObject("NameInput", &name->GetGameObject())->AddComponent<Engine::UI::InputField>();
    Engine::Handle<QuindleCanvasEnterNamePanel> np(name);
    name->_okButton = AddButton(&name->GetGameObject(), "OK", [np] {
        if (auto* p = np.Get()) p->OkClicked();
    });

    // The popup is assembled by hand instead of through AddPanel: its title starts empty, and it
    // is hidden only after its children have been added.
    GameObject* popupObject = CreateUIObject("Popup", root);
    auto* popup = canvas->_popup = popupObject->AddComponent<QuindleCanvasPopup>();
    popup->_titleText = AddText(popupObject, "Title");
    popup->_contentText = AddText(popupObject, "Content");
    Engine::Handle<QuindleCanvasPopup> pp(popup);
    AddButton(popupObject, "OK", [pp] {
        if (auto* p = pp.Get()) p->OkClicked();
    });
    popupObject->SetActive(false);

    canvas->_notWaitingForDebugClientWarning = AddText(root, "NotWaitingForPlayers", "Not waiting for players");
    canvas->_notWaitingForDebugClientWarning->GetGameObject().SetActive(false);
    return canvas;
}

void QuindleConsoleScene::Register() {
    // The builder ignores the scene it is given and calls Build with its default parent; the
    // returned canvas pointer is dropped, as the object tree keeps the component.
    Engine::SceneManager::RegisterScene(QuindleCanvas::ConsoleSceneName, [](Engine::Scene&) { Build(); });
}

}  // namespace Harlo::Quindle::Simple
