/*
 * Builds the two score screen scenes from code and registers them by name. InstallScoreScreens
 * gives the scene manager one callback per name, and the callback runs BuildScoreScreen for its
 * context. That function creates the whole object tree under an inactive root, stores a handle to
 * each part on the screen component and activates the root last. The small helpers place parts by
 * anchor, offset and size, so layout and wiring are done in the same pass.
 */
#include "match/client/score/ScoreScreenScene.h"

#include <string>

#include "contracts/matchclient/ScoreScreenHooks.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Slider.h"
#include "match/client/effects/FlyingResourcesTemplates.h"
#include "match/client/score/PlayAgainPanel.h"
#include "match/client/score/ScoreScreenAnimation.h"
#include "match/client/ui/MatchUITemplates.h"
#include "match/client/ui/UiBuild.h"

namespace Ruvo::Match::Score {

namespace {

using namespace UiBuild;
using Engine::Color;

// Anchors are fractions of the parent, with x from the left and y from the bottom. Positions are
// offsets from there, so Top with y at -70 lies 70 below the upper edge.
constexpr glm::vec2 Centre{0.5f, 0.5f};
constexpr glm::vec2 Top{0.5f, 1.0f};
constexpr glm::vec2 Bottom{0.5f, 0.0f};
constexpr glm::vec2 Left{0.0f, 0.5f};
constexpr glm::vec2 Right{1.0f, 0.5f};
constexpr glm::vec2 BottomLeft{0.0f, 0.0f};
constexpr glm::vec2 BottomRight{1.0f, 0.0f};
const Color Panel{0.08f, 0.1f, 0.18f, 0.85f};
const Color Gold{0.996f, 0.827f, 0.075f, 1.0f};

// Lets the compiler work out the component type, so the assignments below need not spell out each
// handle's type.
template <class T>
Engine::Handle<T> H(T* object) {
    return Engine::Handle<T>(object);
}

// Pass a pointer for label when the caption has to change later, or null when it is fixed. The
// caption box is as large as the button itself.
Engine::UI::Button* MakeButton(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, const std::string& caption, Engine::UI::Text** label) {
    Engine::GameObject& object = Box(parent, name, anchor, position, size)->GetGameObject();
    object.AddComponent<Engine::UI::Image>()->SetColor(Color{0.15f, 0.45f, 0.2f, 0.95f});
    auto* button = object.AddComponent<Engine::UI::Button>();
    auto* text = Label(object, "Caption", Centre, {0.0f, 0.0f}, size, 24.0f);
    text->SetText(caption);
    if (label) *label = text;
    return button;
}

Engine::GameObject* Group(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                          glm::vec2 size) {
    return &Box(parent, name, anchor, position, size)->GetGameObject();
}

// The box only sets the place and size. The hook attaches the displayer, so this code needs
// nothing beyond the interface.
ILobbyRuvanDisplayer* Stand(Engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position) {
    Engine::GameObject* object = Group(parent, name, anchor, position, {160.0f, 260.0f});
    return ScoreScreenHooks::AttachRuvanDisplayer(*object);
}

void BuildPlayAgainPanel(Engine::GameObject& root) {
    Engine::GameObject* strip = Group(root, "PlayAgainPanel", Bottom, {0.0f, 150.0f}, {520.0f, 90.0f});
    Picture(*strip, "Back", Centre, {0.0f, 0.0f}, {520.0f, 90.0f}, Panel);
    // PlayAgainPanel fills its cells in OnEnable from _playAgainCells. The strip stays inactive
    // until the cells and the timer are attached, so that OnEnable does not find an empty list.
    strip->SetActive(false);
    auto* panel = strip->AddComponent<PlayAgainPanel>();
    // The cells sit at 60, 150, 240 and 330 from the left, 14 apart. The timer is at 460 in the
    // 520 wide strip, so a fifth cell at 420 would run into it.
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject* cellObject = Group(*strip, "Cell" + std::to_string(i), Left, {60.0f + 90.0f * i, 0.0f}, {76.0f, 76.0f});
        auto* cell = cellObject->AddComponent<PlayAgainCell>();
        cell->_ruvanImage = H(Picture(*cellObject, "Ruvan", Centre, {0.0f, 0.0f}, {70.0f, 70.0f}, Engine::Colors::White));
        cell->_checkmarkSceneObject = H(&Picture(*cellObject, "Check", {1.0f, 0.0f}, {-12.0f, 12.0f}, {24.0f, 24.0f},
                                                 Color{0.2f, 0.85f, 0.3f, 1.0f})->GetGameObject());
        panel->_playAgainCells.push_back(H(cell));
    }
    Engine::GameObject* timer = Group(*strip, "Timer", Right, {-60.0f, 0.0f}, {90.0f, 60.0f});
    panel->_timerContainer = H(timer);
    auto* timerText = Label(*timer, "Text", Centre, {0.0f, 0.0f}, {90.0f, 60.0f}, 30.0f);
    // The panel's default timer format holds a sub tag, which would otherwise show as plain
    // characters.
    timerText->SetRichText(true);
    panel->_timerText = H(timerText);
    strip->SetActive(true);
}

}  // namespace

MatchScoreScreenManager* BuildScoreScreen(SceneContext context) {
    const bool tournament = context == SceneContext::TournamentMatchScoreScreen;
    Engine::GameObject* root = Engine::GameObject::Create(tournament ? "TournamentMatchScoreScreen" : "MatchScoreScreen");
    // Kept inactive until the last handle is set, so the screen does not come to life with parts
    // missing. Anything new that the screen relies on must be added before the root is activated
    // again.
    root->SetActive(false);
    auto* canvas = root->AddComponent<Engine::UI::Canvas>();
    root->AddComponent<Engine::UI::GraphicRaycaster>();
    auto* screen = root->AddComponent<MatchScoreScreenManager>();
    screen->_canvases.push_back(H(canvas));
    screen->_sceneContext = context;
    auto* animator = root->AddComponent<Engine::Animator>();
    // The order of the steps differs between the two controllers, so the controller and
    // _sceneContext must both come from the same argument.
    animator->SetController(MakeScoreScreenController(tournament));
    screen->_animator = H(animator);

    // Opaque and the size of the root, so it is added before the other children for them to appear
    // in front of it. The groups below follow the same order, with their "Back" picture first.
    Fill(*root, "Background")->GetGameObject().AddComponent<Engine::UI::Image>()->SetColor(Color{0.05f, 0.06f, 0.12f, 1.0f});

    // The place.
    Engine::GameObject* rank = Group(*root, "Rank", Top, {0.0f, -70.0f}, {520.0f, 70.0f});
    auto* rankText = Label(*rank, "Text", Centre, {0.0f, 0.0f}, {520.0f, 70.0f}, 44.0f);
    // Needed for the colour tag in _rankTextFormat.
    rankText->SetRichText(true);
    screen->_rankTexts.push_back(H(rankText));
    auto* title = Label(*root, "ResultTitle", Top, {0.0f, -140.0f}, {520.0f, 50.0f}, 36.0f, Gold);
    screen->_resultTitleText = H(title);
    screen->_tournamentRankText = H(Label(*root, "TournamentRank", Top, {300.0f, -70.0f}, {120.0f, 60.0f}, 36.0f));
    // Built in both scenes and only switched off in the ordinary one, so the handle is set either
    // way and the screen can write to it without a special case. The diamonds label further down
    // is treated the same way.
    screen->_tournamentRankText->GetGameObject().SetActive(tournament);

    // The coins panel, or the place-only panel with the reason.
    Engine::GameObject* coins = Group(*root, "CoinsPanel", Centre, {-300.0f, 40.0f}, {260.0f, 120.0f});
    Picture(*coins, "Back", Centre, {0.0f, 0.0f}, {260.0f, 120.0f}, Gold);
    screen->_ruvoCoinsRewardText = H(Label(*coins, "Amount", Centre, {0.0f, 0.0f}, {240.0f, 80.0f}, 48.0f, Engine::Colors::Black));
    screen->_ruvoCoinsRewardContainers.push_back(H(coins));
    // A child of the root and not of the coins panel, although it covers the same area, so the two
    // can be shown or hidden separately.
    Engine::GameObject* particles = Group(*root, "CoinParticles", Centre, {-300.0f, 40.0f}, {260.0f, 120.0f});
    screen->_particleContainer = H(particles);
    Engine::GameObject* rankOnly = Group(*root, "RankOnlyPanel", Centre, {-300.0f, 40.0f}, {260.0f, 120.0f});
    Picture(*rankOnly, "Back", Centre, {0.0f, 0.0f}, {260.0f, 120.0f}, Panel);
    auto* noCoins = Label(*rankOnly, "NoCoins", Centre, {0.0f, 0.0f}, {250.0f, 100.0f}, 22.0f);
    noCoins->SetRichText(true);
    screen->_noCoinsText = H(noCoins);
    screen->_rankOnlyContainers.push_back(H(rankOnly));
    screen->_diamondsCollectedText = H(Label(*root, "DiamondsCollected", Centre, {0.0f, 120.0f}, {200.0f, 40.0f}, 28.0f));
    screen->_diamondsCollectedText->GetGameObject().SetActive(tournament);

    // The box-token bar.
    Engine::GameObject* box = Group(*root, "BoxPanel", Centre, {0.0f, 40.0f}, {280.0f, 120.0f});
    Picture(*box, "Back", Centre, {0.0f, 0.0f}, {280.0f, 120.0f}, Panel);
    Engine::GameObject* barObject = Group(*box, "Bar", Centre, {0.0f, -20.0f}, {240.0f, 28.0f});
    auto* bar = barObject->AddComponent<UI::ProgressBarWithSliderUI>();
    // The bar component works on parts it is given. The slider and the text share one box, which
    // puts the numbers on top of the bar.
    bar->_powerSlider = H(Bar(*barObject, "Slider", Centre, {0.0f, 0.0f}, {240.0f, 28.0f}, Color{0.3f, 0.6f, 1.0f, 1.0f}));
    bar->_textPowerPoints = H(Label(*barObject, "Text", Centre, {0.0f, 0.0f}, {240.0f, 28.0f}, 18.0f));
    screen->_ruvoBoxProgressBar = H(bar);
    Engine::GameObject* badgeObject = Group(*box, "BoxCounter", Top, {100.0f, -16.0f}, {36.0f, 36.0f});
    auto* badge = badgeObject->AddComponent<UI::BadgeUI>();
    badge->_textValue = H(Label(*badgeObject, "Value", Centre, {0.0f, 0.0f}, {36.0f, 36.0f}, 20.0f));
    screen->_ruvoBoxCounter = H(badge);
    screen->_ruvoTokensGainedText = H(Label(*box, "TokensGained", Top, {0.0f, -24.0f}, {200.0f, 36.0f}, 26.0f));

    // The xp counts (diamonds in tournaments) and the kills.
    screen->_xpFromKillsRewardText = H(Label(*root, "XpFromKills", Centre, {300.0f, 80.0f}, {220.0f, 50.0f}, 34.0f));
    screen->_ruvoXpRewardText = H(Label(*root, "Xp", Centre, {300.0f, 20.0f}, {220.0f, 50.0f}, 34.0f));
    // The kills label has a group around it so that it can be hidden as a whole. The three entries
    // form a column at heights 80, 20 and -40.
    Engine::GameObject* kills = Group(*root, "Kills", Centre, {300.0f, -40.0f}, {220.0f, 44.0f});
    screen->_killsContainer = H(kills);
    screen->_killsText = H(Label(*kills, "Text", Centre, {0.0f, 0.0f}, {220.0f, 44.0f}, 28.0f));

    // The characters: the player's own, and the both-teams view.
    Engine::GameObject* personal = Group(*root, "Personal", Centre, {0.0f, -160.0f}, {200.0f, 280.0f});
    // The player's own stand overlaps the middle of the team view, so its group is listed among
    // the objects to switch off for teams.
    screen->_disableOnTeamsContainers.push_back(H(personal));
    screen->_ruvanDisplayer = Stand(*personal, "OwnStand", Centre, {0.0f, 0.0f});
    Engine::GameObject* teams = Group(*root, "Teams", Centre, {0.0f, 0.0f}, {1200.0f, 300.0f});
    screen->_teamsContainer = H(teams);
    // The two sides mirror each other: allies at 100, 270 and 440 from the left edge, enemies at
    // the same distances from the right. In the 1200 wide group this leaves 320 between the
    // innermost pair. Index 0 is the outermost stand on both sides.
    for (int i = 0; i < 3; ++i) {
        screen->_allyRuvanDisplayers.push_back(Stand(*teams, "Ally" + std::to_string(i), Left, {100.0f + 170.0f * i, 0.0f}));
        screen->_enemyRuvanDisplayers.push_back(
            Stand(*teams, "Enemy" + std::to_string(i), Right, {-100.0f - 170.0f * i, 0.0f}));
    }

    // The buttons.
    Engine::UI::Text* videoCaption = nullptr;
    screen->_playAgainButton = H(MakeButton(*root, "PlayAgain", BottomRight, {-160.0f, 60.0f}, {240.0f, 70.0f},
                                            tournament ? "NEXT MATCH" : "PLAY AGAIN", nullptr));
    // On the same object as the button, so a single alpha value fades the button's image and its
    // caption together.
    screen->_playAgainButtonCanvasGroup = H(screen->_playAgainButton->GetGameObject().AddComponent<Engine::UI::CanvasGroup>());
    // A grey picture without a Button component, at the same place and size as the real button. It
    // starts hidden, so the two do not cover each other from the beginning.
    Engine::GameObject* disabled = Group(*root, "PlayAgainDisabled", BottomRight, {-160.0f, 60.0f}, {240.0f, 70.0f});
    Picture(*disabled, "Back", Centre, {0.0f, 0.0f}, {240.0f, 70.0f}, Color{0.3f, 0.3f, 0.3f, 0.9f});
    disabled->SetActive(false);
    screen->_playAgainButtonDisabled = H(disabled);
    screen->_exitButton = H(MakeButton(*root, "Exit", BottomLeft, {160.0f, 60.0f}, {240.0f, 70.0f}, "EXIT", nullptr));
    screen->_rewardedVideoButton =
        H(MakeButton(*root, "RewardedVideo", Centre, {-300.0f, -60.0f}, {200.0f, 60.0f}, "", &videoCaption));
    screen->_rewardedVideoButtonText = H(videoCaption);

    if (!tournament) BuildPlayAgainPanel(*root);
    root->SetActive(true);
    return screen;
}

void InstallScoreScreens() {
    Effects::RegisterFlyingResourcesTemplates();
    for (SceneContext context : {SceneContext::MatchScoreScreen, SceneContext::TournamentMatchScoreScreen}) {
        const std::string name =
            context == SceneContext::MatchScoreScreen ? "MatchScoreScreen" : "TournamentMatchScoreScreen";
        // A name that is already registered is left alone, so calling this function again does not
        // register the scene twice.
        if (Engine::SceneManager::HasScene(name)) continue;
        // The context is captured by value because the callback can run after the loop variable is
        // gone. A reference would dangle by then.
        Engine::SceneManager::RegisterScene(name, [context](Engine::Scene&) { BuildScoreScreen(context); });
    }
}

}  // namespace Ruvo::Match::Score
