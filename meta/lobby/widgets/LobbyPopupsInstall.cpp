/*
 * Registers builders for two pop-ups and contains the code that makes them. InstallLobbyPopups
 * hands each builder to the persistent shell under its object name, and the shell later calls it
 * with the manager and the parent object. A builder makes the panel, connects the buttons to the
 * pop-up's methods, and last stores the pop-up in the manager's field, which is how other code
 * reaches it.
 */
#include "meta/lobby/widgets/LobbyPopupsInstall.h"

#include "meta/lobby/party/TeamInvitePopup.h"
#include "meta/lobby/widgets/Generic2ButtonPopup.h"
#include "shell/ui/templates/PersistentShellUI.h"
#include "shell/ui/templates/PopupBuild.h"

namespace Ruvo::Lobby {

namespace LobbyPopupParts {

using namespace Ruvo::UI::Build;
using Engine::Color;

constexpr glm::vec2 kLobbyPopupPanel{680.0f, 400.0f};
constexpr glm::vec2 kLobbyPopupButton{240.0f, 64.0f};

// A button whose face shows in one of the four button colours (one face per colour).
ButtonColorController* ColouredFaces(Engine::UI::Button& button) {
    // The controller sits on the button's own object, with the faces as children of it, so the
    // caption must already exist for the faces to be placed behind it.
    Engine::GameObject& object = button.GetGameObject();
    auto* controller = object.AddComponent<ButtonColorController>();
    const std::pair<ButtonColorController::ButtonColor, Color> faces[] = {
        {ButtonColorController::ButtonColor::Red, Color{0.85f, 0.2f, 0.2f, 1.0f}},
        {ButtonColorController::ButtonColor::Green, Color{0.25f, 0.72f, 0.3f, 1.0f}},
        {ButtonColorController::ButtonColor::Yellow, Color{0.95f, 0.72f, 0.12f, 1.0f}},
        {ButtonColorController::ButtonColor::Blue, Color{0.2f, 0.45f, 0.9f, 1.0f}}};
    for (const auto& [colour, tint] : faces) {
        Engine::GameObject& face = Fill(object, "Face")->GetGameObject();
        face.AddComponent<Engine::UI::Image>()->SetColor(tint);
        // The faces ignore touches, so they do not get between the pointer and the button.
        face.GetComponent<Engine::UI::Image>()->SetRaycastTarget(false);
        // Each new face goes to the front of the child list, so the order ends as Blue, Yellow,
        // Green, Red and then the caption.
        face.SetSiblingIndex(0);  // behind the caption
        controller->buttonColorContainers.push_back({colour, {Engine::Handle<Engine::GameObject>(&face)}});
    }
    // Gives the button a defined look until Generic2ButtonPopup::Open sets the colours for a
    // question.
    controller->SetButtonColor(ButtonColorController::ButtonColor::Yellow);
    return controller;
}

void BuildTwoButtonPopup(Ruvo::UI::GenericPopupManager& manager, Engine::GameObject& popups) {
    Engine::GameObject* panel = nullptr;
    auto* popup = MakePopup<Generic2ButtonPopup>(popups, TwoButtonPopupObjectName, &panel, kLobbyPopupPanel);
    // The click lambdas capture a handle, so a click after the pop-up is destroyed does nothing.
    const Engine::Handle<Generic2ButtonPopup> handle(popup);
    // The two buttons stand 280 apart and are 240 wide, which leaves a gap of 40 between them.
    // Their captions start empty, since Open sets them for each question.
    auto first = TextButton(*panel, "Button1", Bottom, {-140.0f, 60.0f}, kLobbyPopupButton, "");
    first.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->CloseButton1Callback(); });
    auto second = TextButton(*panel, "Button2", Bottom, {140.0f, 60.0f}, kLobbyPopupButton, "");
    second.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->CloseButton2Callback(); });
    auto close = TextButton(*panel, "CloseButton", TopRight, {-30.0f, -30.0f}, {48.0f, 48.0f}, "X");
    close.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->CloseXCallback(); });
    // Open skips handles that are not set, so without these assignments the question would appear
    // with blank captions and fixed colours.
    popup->_button1Text = Engine::Handle<Engine::UI::Text>(first.caption);
    popup->_button2Text = Engine::Handle<Engine::UI::Text>(second.caption);
    popup->_button1ColorController = Engine::Handle<ButtonColorController>(ColouredFaces(*first.button));
    popup->_button2ColorController = Engine::Handle<ButtonColorController>(ColouredFaces(*second.button));
    popup->_closeButton = Engine::Handle<Engine::GameObject>(&close.button->GetGameObject());
    // Stored as the base type; Generic2ButtonPopup::Shared casts it back.
    manager._2Buttonpopup = Engine::Handle<Ruvo::UI::BasicPopup>(popup);
}

// The inviter's name under the title, accept and decline; the portrait is absent (the banner's
// portraits need the downloaded pictures the lobby screens bring).
void BuildTeamInvitePopup(Ruvo::UI::GenericPopupManager& manager, Engine::GameObject& popups) {
    Engine::GameObject* panel = nullptr;
    auto* popup = MakePopup<Ruvo::UI::TeamInvitePopup>(popups, TeamInvitePopupObjectName, &panel, kLobbyPopupPanel);
    // The name label starts without an inviter; the pop-up reaches it through this handle.
    popup->_playerNameText =
        Engine::Handle<Engine::UI::Text>(Label(*panel, "PlayerName", Centre, {0.0f, 40.0f}, {600.0f, 44.0f}, 30.0f));
    const Engine::Handle<Ruvo::UI::TeamInvitePopup> handle(popup);
    // Unlike the two-button question, these captions are fixed, and the clicks go to the
    // invitation's own accept and decline methods.
    auto accept = TextButton(*panel, "AcceptButton", Bottom, {-140.0f, 60.0f}, kLobbyPopupButton, "Join");
    accept.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->OnAcceptInviteClicked(); });
    auto decline = TextButton(*panel, "DeclineButton", Bottom, {140.0f, 60.0f}, kLobbyPopupButton, "Decline");
    decline.button->OnClick().AddListener([handle] { if (auto* p = handle.Get()) p->OnDeclineInviteClicked(); });
    manager._teamInvitePopup = Engine::Handle<Ruvo::UI::BasicPopup>(popup);
}

}  // namespace LobbyPopupParts

// Nothing is built here, so this has to run before the shell makes its pop-ups for the builders to
// be used.
void InstallLobbyPopups() {
    Ruvo::UI::PersistentShellUI::AddPopupBuilder(TeamInvitePopupObjectName, LobbyPopupParts::BuildTeamInvitePopup);
    Ruvo::UI::PersistentShellUI::AddPopupBuilder(TwoButtonPopupObjectName, LobbyPopupParts::BuildTwoButtonPopup);
}

}  // namespace Ruvo::Lobby
