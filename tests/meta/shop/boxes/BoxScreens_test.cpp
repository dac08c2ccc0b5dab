// The box opening screen, its cards and the arena reveal on their installed scenes, on the test
// clock: what each sequence shows, in which order, and when it lets its caller go on.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "foundation/game/UserTouchManagerEvents.h"
#include "match/arena/ArenaAssets.h"
#include "match/client/input/UserTouchManager.h"
#include "match/composition/ArenaResourceScenes.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchTypeDataLoader.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/account/RewardDisplays.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/widgets/RewardCardViewCard.h"
#include "meta/shop/boxes/ArenaRevealManager.h"
#include "meta/shop/boxes/BoxScreensInstall.h"
#include "meta/shop/boxes/OpenRuvoBoxScreenManager.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Ruvo::OutOfMatch::Screens::Boxes;
using Ruvo::Account::RewardDisplays;
using Ruvo::Account::RoadRewardType;
using Ruvo::Account::RuvoBoxSizeType;
using Ruvo::Account::RuvoResourceBundle;
using Ruvo::Helpers::RuvoScenesManager;

// Takes the place of the reward ceremonies and writes each one down as text, such as "gems 7" or
// "power kappa 5". It returns a settled promise, so the box goes on to its next step without
// waiting for a display.
class RecordingDisplayer : public Ruvo::Account::IProgressionRoadsRewardsDisplayer {
public:
    std::vector<std::string> shown;
    Engine::Promise<void> ShowSingleCurrencyRewardCeremony(const Ruvo::Account::SingleRewardCeremony& c) override {
        static const std::map<RoadRewardType, std::string> names = {{RoadRewardType::GemsSmall, "gems"},
                                                                    {RoadRewardType::RuvoCoinsLarge, "coins"},
                                                                    {RoadRewardType::Power, "power"},
                                                                    {RoadRewardType::Stars, "stars"}};
        // A reward type outside the table is written as "other", so an unexpected ceremony shows
        // up in the comparison and is not lost.
        const auto name = names.find(c.RewardType);
        shown.push_back((name == names.end() ? "other" : name->second) + (c.RuvanId ? " " + *c.RuvanId : std::string()) +
                        " " + std::to_string(c.Amount));
        return Engine::Promise<void>::Resolved();
    }
};

class BoxScreensTest : public ::testing::Test {
protected:
    // Fills the place of a bundle scene that these tests do not look into: it answers to its name
    // and does nothing when opened or closed.
    class BareScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
    public:
        std::string name;
        std::string SceneName() const override { return name; }
        void OnSceneActivated() override {}
        void OnSceneDeactivatedOrUnloaded() override {}
    };

    void SetUp() override {
        // The rarities matter later: the box test expects the power card of zuko, who is rare,
        // before that of the legendary kappa.
        auto* data = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        for (const auto& [id, name, rarity] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"zuko", "Zuko", "rare"}, {"kappa", "Kappa", "legendary"}, {"ash", "Ash", "common"}}) {
            Ruvo::Data::BackendRuvanData row;
            row.ruvan_id = id;
            row.display_name = name;
            row.rarity = rarity;
            // The count is read before the row is added, so the indices run 0, 1, 2 in the order
            // of the list.
            row.obsolete_index = static_cast<int>(data->Ruvans().size());
            data->AddRuvanData(row, false);
        }
        Ruvo::Account::RuvanSkinBackendData skin;
        skin.skin_id = "kappa_gold";
        skin.ruvan_id = "kappa";
        skin.name = "Gold";
        Ruvo::Account::RuvanSkinsManager::Initialize({skin});

        InstallBoxScreens();
        Engine::GameObject::Create("ScenesManager")->AddComponent<RuvoScenesManager>();
        for (const auto& n : RuvoScenesManager::BundleScenes(Ruvo::Helpers::ScenesBundle::LobbyMenu)) {
            // These two keep the scenes that InstallBoxScreens set up; a bare screen under the
            // same name would take the place of what is being tested.
            if (n == OpenRuvoBoxScreenManager::SCENE_NAME || n == ArenaRevealManager::SCENE_NAME) continue;
            // The root scene needs its own manager and the interface blocker on a canvas, so a
            // bare screen will not do for it.
            if (n == "Root") {
                Engine::SceneManager::RegisterScene(n, [](Engine::Scene&) {
                    Engine::GameObject::Create("Root")->AddComponent<Ruvo::Helpers::RootSceneManager>();
                    auto* blocker = Engine::GameObject::Create("Blocker");
                    blocker->AddComponent<Engine::UI::Canvas>();
                    blocker->AddComponent<Ruvo::UI::LobbyUIBlocker>();
                });
            } else {
                // The name is captured by value because the scene is built later, when the loop's
                // variable is gone.
                Engine::SceneManager::RegisterScene(n, [n](Engine::Scene&) {
                    Engine::GameObject::Create(n)->AddComponent<BareScreen>()->name = n;
                });
            }
        }
        auto loaded = RuvoScenesManager::LoadSceneBundle(Ruvo::Helpers::ScenesBundle::LobbyMenu, 4);
        // Loading takes a number of frames. A fatal failure in SetUp makes gtest skip the test
        // body, so no test runs on a half-loaded bundle.
        ASSERT_TRUE(rt.StepUntil([&] { return !loaded.IsPending(); }, 600));
    }
    // These are statics that outlive the fixture. Resetting them here covers a test that an ASSERT
    // ended before its own clean-up, such as one that had set a displayer from its stack.
    void TearDown() override {
        RewardDisplays::ResetToDefaults();
        Ruvo::Account::RuvanSkinsManager::ResetForTesting();
        Ruvo::Data::MatchTypeData::SetArenaResourceScenes(nullptr);
        Engine::Resources::SetRoot("");
    }

    // Returns whether the scene opened within the limit, so callers assert on it. The two extra
    // frames run in either case and give the opened screen time to start.
    bool WaitForScene(const std::string& name) {
        const bool opened = rt.StepUntil([&] { return RuvoScenesManager::CurrentOpenedSceneName() == name; }, 120);
        rt.StepFrames(2);
        return opened;
    }
    static void Touch() { UserTouchManagerEvents::RaiseTouchEnded(); }
    // With no box or no animator the answer is -1, so a missing box cannot pass for one whose
    // trigger was not set. The box is looked up anew on each call, since loading a bundle can
    // change which one is current.
    static int BoxTriggers(const char* trigger) {
        auto* box = OpenRuvoBoxScreenManager::CurrentLootBox();
        return box && box->_animator.Get() ? box->_animator->TriggerCount(trigger) : -1;
    }
    // Gives null when the screen is not loaded or is of another type; callers use it once the box
    // scene is open.
    static LootingSequence* Cards() {
        auto* screen = dynamic_cast<OpenRuvoBoxScreenManager*>(RuvoScenesManager::LoadedScreen(OpenRuvoBoxScreenManager::SCENE_NAME));
        return screen ? screen->_lootingSequence.Get() : nullptr;
    }
    static std::vector<std::string> CardTexts() {
        std::vector<std::string> texts;
        // A card that is gone or has no text adds "?" and is not skipped, so the list keeps its
        // length and a fault shows up at its place in the row.
        for (const auto& item : LootingSequence::ItemList()) {
            auto* card = item.Get() ? item->GetComponent<Ruvo::Lobby::RewardCardViewCard>() : nullptr;
            texts.push_back(card && card->_text.Get() ? card->_text->GetText() : "?");
        }
        return texts;
    }
    // Where the cards are, across the row from the spawn point, in spacing units.
    static std::vector<float> CardOffsets() {
        std::vector<float> xs;
        auto* cards = Cards();
        const float centre = cards->_itemsSpawnPoint->GetTransform().Position().x;
        // Rounded to hundredths, so that float noise does not break the exact comparison of the
        // lists: a card at -1.80003 units counts as -1.8.
        for (const auto& item : LootingSequence::ItemList())
            xs.push_back(std::lround((item->GetTransform().Position().x - centre) / cards->_offsetXBetweenItems * 100.0f) /
                         100.0f);
        return xs;
    }

    // The loader's fields are filled in before the step, because it is during the step that the
    // match type reaches GameData. The result is null if it did not arrive, which the callers
    // check for.
    Ruvo::Data::MatchTypeData* MakeMatchType(const std::string& id, const std::string& name, Engine::Color color) {
        auto* loader = Engine::GameObject::Create("loader")->AddComponent<Ruvo::Data::ClientMatchTypeDataLoader>();
        loader->_id = id;
        loader->_name = name;
        loader->_arenaRevealColor = color;
        rt.Step();
        return Ruvo::Data::GameData::Instance()->GetMatchTypeByID(id);
    }

    Engine::Testing::TestRuntime rt;
};

// ---- the box ----

TEST_F(BoxScreensTest, ABoxCelebratesItsLooseResourcesThenLaysOutItsCardsAndEndsAtTheSecondTouch) {
    struct Case {
        std::string name;
        RuvoResourceBundle bundle;
        std::vector<std::string> ceremonies, cards;
        std::vector<float> offsets;
    };
    RuvoResourceBundle coinsAndSkin;
    coinsAndSkin.RuvoCoins = 50;
    coinsAndSkin.RuvanSkins = {"kappa_gold"};
    RuvoResourceBundle coinsAndPower;
    coinsAndPower.RuvoCoins = 20;
    coinsAndPower.RuvanPower = {{"kappa", 5}, {"zuko", 3}};
    RuvoResourceBundle everything;
    everything.Gems = 7;
    everything.Stars = 2;
    everything.RuvanPower = {{"ash", 4}};
    everything.MatchTypes = {"coin_rush"};
    everything.Ruvans = {"kappa", "ash"};
    RuvoResourceBundle empty;
    // The row is centred on the spawn point and its gaps shrink as cards are added: two cards lie
    // 2 units apart, three 1.5 and six 1.2, the last running from -3 to 3. Cards and ceremonies
    // have separate orders: kappa's power is celebrated before zuko's, while its card comes after.
    // Skins, match types and new characters get a card but no ceremony.
    const std::vector<Case> cases = {
        {"coins and a skin", coinsAndSkin, {"coins 50"}, {"50", "Kappa\nSkin"}, {-1.0f, 1.0f}},
        {"coins and two characters' power, lower rarity first",
         coinsAndPower,
         {"coins 20", "power kappa 5", "power zuko 3"},
         {"20", "3", "5"},
         {-1.5f, 0.0f, 1.5f}},
        {"every kind of card",
         everything,
         {"gems 7", "power ash 4", "stars 2"},
         {"7", "2", "4", "", "New\nRuvan", "New\nRuvan"},
         {-3.0f, -1.8f, -0.6f, 0.6f, 1.8f, 3.0f}},
        {"a box without cards", empty, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDisplayer displayer;
        RewardDisplays::SetSharedDisplayer(&displayer);
        RuvoResourceBundle bundle = c.bundle;
        // The cases are const, so the box size is set on a copy.
        bundle.BoxSizeType = RuvoBoxSizeType::Regular;
        auto done = OpenRuvoBoxScreenManager::Load(bundle);
        ASSERT_TRUE(WaitForScene(OpenRuvoBoxScreenManager::SCENE_NAME));
        ASSERT_NE(OpenRuvoBoxScreenManager::CurrentLootBox(), nullptr);
        EXPECT_EQ(CardTexts(), c.cards);
        // The cards already exist while the box is closed, but they stay inactive until they leave
        // it.
        for (const auto& item : LootingSequence::ItemList()) EXPECT_FALSE(item->ActiveSelf()) << "a card shows in the box";

        // One second at 60 frames a second, in which a sequence that opened by itself would show.
        rt.StepFrames(60);  // no touch, no opening
        EXPECT_EQ(BoxTriggers(LootBoxAnimator::_OPEN_BOX_TRIGGER_NAME), 0);
        EXPECT_TRUE(displayer.shown.empty());

        Touch();
        // Three seconds leave room for the ceremonies, which settle at once here, and for as many
        // as six cards to fly to their places.
        rt.StepFrames(180);
        EXPECT_EQ(BoxTriggers(LootBoxAnimator::_OPEN_BOX_TRIGGER_NAME), 1);
        EXPECT_EQ(displayer.shown, c.ceremonies);
        EXPECT_EQ(CardOffsets(), c.offsets);
        for (const auto& item : LootingSequence::ItemList()) EXPECT_TRUE(item->ActiveSelf());
        // One eject for each card means the cards leave at least a tenth of a second apart; closer
        // together, some ejects would be dropped, as the eject test further down shows.
        EXPECT_EQ(BoxTriggers(LootBoxAnimator::EJECT_TRIGGER_NAME), static_cast<int>(c.cards.size()));
        EXPECT_EQ(BoxTriggers(LootBoxAnimator::DISAPPEAR_TRIGGER_NAME), 0);
        // The sequence now waits for the second touch, and so does a box without cards.
        EXPECT_TRUE(done.IsPending());

        Touch();
        rt.StepFrames(60);
        EXPECT_EQ(BoxTriggers(LootBoxAnimator::DISAPPEAR_TRIGGER_NAME), 1);
        EXPECT_TRUE(done.IsResolved());
        EXPECT_FALSE(OpenRuvoBoxScreenManager::IsSequenceInProgress());
        // The displayer lives on the stack of this case, so the static pointer is cleared before
        // it goes.
        RewardDisplays::SetSharedDisplayer(nullptr);
    }
}

TEST_F(BoxScreensTest, ABoxOpenedOverAnotherStopsTheEarlierSequence) {
    RecordingDisplayer displayer;
    RewardDisplays::SetSharedDisplayer(&displayer);
    RuvoResourceBundle first, second;
    first.Gems = 3;
    second.Stars = 9;
    first.BoxSizeType = second.BoxSizeType = RuvoBoxSizeType::Regular;
    auto replaced = OpenRuvoBoxScreenManager::Load(first);
    ASSERT_TRUE(WaitForScene(OpenRuvoBoxScreenManager::SCENE_NAME));
    // The first box is still waiting for its touch when the second arrives, so nothing of it has
    // been celebrated yet.
    auto done = OpenRuvoBoxScreenManager::Load(second);
    // WaitForScene would be no help here: the scene's name is already the current one and says
    // nothing about the second box.
    rt.StepFrames(30);
    Touch();
    rt.StepFrames(120);
    EXPECT_EQ(BoxTriggers(LootBoxAnimator::_OPEN_BOX_TRIGGER_NAME), 1);
    // The first bundle's 3 gems must not appear: a sequence left running would have answered the
    // same touch and celebrated them too.
    EXPECT_EQ(displayer.shown, (std::vector<std::string>{"stars 9"}));
    Touch();
    rt.StepFrames(60);
    EXPECT_TRUE(done.IsResolved());
    // The promise of the replaced box does not settle, so whatever a caller chained to it does not
    // run when the second box ends.
    EXPECT_TRUE(replaced.IsPending());
    RewardDisplays::SetSharedDisplayer(nullptr);
}

TEST_F(BoxScreensTest, CardsLeavingFasterThanATenthOfASecondStartOneEjectPerTenth) {
    // The bundle has no rewards and so no cards of its own; the ejects counted below all come from
    // the calls made here.
    RuvoResourceBundle bundle;
    bundle.BoxSizeType = RuvoBoxSizeType::Mega;
    OpenRuvoBoxScreenManager::Load(bundle).Done();
    ASSERT_TRUE(WaitForScene(OpenRuvoBoxScreenManager::SCENE_NAME));
    // Three ejects in the same frame start the animation once.
    for (int i = 0; i < 3; ++i) LootingSequence::OnEject().Invoke();
    EXPECT_EQ(BoxTriggers(LootBoxAnimator::EJECT_TRIGGER_NAME), 1);
    rt.StepFrames(3);  // 0.05 s
    LootingSequence::OnEject().Invoke();
    EXPECT_EQ(BoxTriggers(LootBoxAnimator::EJECT_TRIGGER_NAME), 1);
    // The tenth is counted from the last eject that started, not from the one dropped at 0.05 s;
    // from that one just 0.067 s would have passed and this eject would be dropped as well.
    rt.StepFrames(4);  // 0.117 s after the first
    LootingSequence::OnEject().Invoke();
    EXPECT_EQ(BoxTriggers(LootBoxAnimator::EJECT_TRIGGER_NAME), 2);
}

TEST_F(BoxScreensTest, AMissingCardTemplateIsLoggedAndLeavesThatCardOut) {
    auto* object = Engine::GameObject::Create("Cards");
    // The sequence is used by itself here, without the screen or a box, so its fields are set by
    // hand before Initialize reads them.
    auto* cards = object->AddComponent<LootingSequence>();
    cards->_itemsSpawnPoint = Engine::GameObject::Create("Spawn", object);
    cards->_itemsSpawnPoint->GetTransform().SetPosition({4.0f, 2.0f, 0.0f});
    // No template is registered under this name, while the coins card below uses an installed one.
    cards->_gemsCard = "NoSuchCard";
    cards->_ruvoCoinsCard = RUVO_COINS_CARD_TEMPLATE;
    RuvoResourceBundle bundle;
    bundle.Gems = 10;
    bundle.RuvoCoins = 5;
    Engine::ScopedLogCapture log;
    cards->Initialize(bundle);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Missing template for 10"));
    ASSERT_EQ(LootingSequence::ItemList().size(), 1u);
    // A lone card lands on the spawn point, the row's offset below it.
    ASSERT_EQ(cards->BoxItems().size(), 1u);
    // The missing card does not hold a place in the row: had it been counted, the coins would lie
    // to one side of the spawn point, as in a row of two.
    EXPECT_EQ(cards->BoxItems()[0].TargetPosition, glm::vec3(4.0f, 2.0f, 0.0f));
}

// ---- the arena reveal ----

TEST_F(BoxScreensTest, TheArenaPullsBackAndATouchDuringThePullBackShowsTheInterfaceOnce) {
    struct Case {
        std::string name;
        int framesBeforeTouch;
        float distanceAfterTouch;
    };
    // At 60 frames a second the first touch comes after one second, in the middle of the
    // pull-back, and the second after four, when it has ended by itself. Both must find the camera
    // at its far end of 75.
    const std::vector<Case> cases = {{"touch during the pull-back", 60, 75.0f},
                                     {"touch after the completion", 240, 75.0f}};
    Ruvo::Data::MatchTypeData* type = MakeMatchType("coin_rush", "Coin Rush", Engine::Color{1, 0.5f, 0, 1});
    ASSERT_NE(type, nullptr);
    type->SetArenaRevealTemplate("TestRevealArena");
    // An empty template is enough: the reveal needs an arena object to pull back from, not its
    // looks.
    Engine::SceneManager::RegisterTemplate("TestRevealArena", [](Engine::GameObject&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto done = ArenaRevealManager::Load("coin_rush", std::nullopt);
        // Set by Load itself, before the scene has opened, so the screen can read it when it
        // starts.
        EXPECT_EQ(ArenaRevealManager::CurrentMatchType, "coin_rush");
        ASSERT_TRUE(WaitForScene(ArenaRevealManager::SCENE_NAME));
        auto* reveal = dynamic_cast<ArenaRevealManager*>(RuvoScenesManager::LoadedScreen(ArenaRevealManager::SCENE_NAME));
        ASSERT_NE(reveal, nullptr);
        ASSERT_NE(ArenaRevealManager::CurrentArena(), nullptr);
        EXPECT_EQ(reveal->_arenaNameText->GetText(), "Coin Rush");
        EXPECT_EQ(reveal->_arenaColorImages[0]->GetColor(), (Engine::Color{1, 0.5f, 0, 1}));
        // The screen stays loaded between the cases and its trigger count keeps growing, so the
        // entry is measured as a difference.
        const int enteredBefore = reveal->_uiAnimator->TriggerCount(ArenaRevealManager::SHOW_UI_TRIGGER_NAME);
        EXPECT_FALSE(reveal->IsRevealAnimationCompletelyStarted());
        EXPECT_LT(reveal->_cameraRig->Distance(), 50.0f);

        rt.StepFrames(c.framesBeforeTouch);
        Ruvo::Match::UserTouchManager::OnTouchStarted().Invoke();
        // No frame is stepped after the touch: it ends the pull-back on the spot and puts the
        // camera at its final distance.
        EXPECT_TRUE(reveal->IsRevealAnimationCompletelyStarted());
        EXPECT_FLOAT_EQ(reveal->_cameraRig->Distance(), c.distanceAfterTouch);
        // Long enough for the pull-back's own end to come due after the early touch; it must not
        // bring in the interface a second time.
        rt.StepFrames(240);
        EXPECT_EQ(reveal->_uiAnimator->TriggerCount(ArenaRevealManager::SHOW_UI_TRIGGER_NAME), enteredBefore + 1);
        // Neither the touch nor the end of the animation settles the promise; that is left to the
        // continue button.
        EXPECT_TRUE(done.IsPending());

        reveal->OnContinueButtonClickedHandler();
        EXPECT_TRUE(done.IsResolved());
        // No next scene: the caller decides what comes next.
        EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), ArenaRevealManager::SCENE_NAME);
        // Leaving for the menu ends this round. It also lets the next case see the reveal open
        // anew, as WaitForScene would otherwise find its name already current.
        RuvoScenesManager::ActivateScene("Menu").Done();
        rt.StepFrames(30);
        EXPECT_EQ(ArenaRevealManager::CurrentArena(), nullptr) << "the arena outlives the screen";
    }
}

TEST_F(BoxScreensTest, ARevealWithoutDataOrModelLogsAndEntersItsInterfaceSoContinueResolves) {
    struct Case {
        std::string name, matchType, error;
    };
    // This match type has data but gets no reveal template, which sets it apart from "nowhere",
    // for which no data exists at all.
    ASSERT_NE(MakeMatchType("rooftop", "Rooftop", Engine::Colors::Red), nullptr);
    const std::vector<Case> cases = {
        {"no match type data", "nowhere", "Match type data for revealed match type 'nowhere' was null"},
        {"no reveal model", "rooftop", "Arena template for revealed match type 'rooftop' was null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture starts before Load, because the error is logged while the screen opens.
        Engine::ScopedLogCapture log;
        auto done = ArenaRevealManager::Load(c.matchType, std::nullopt);
        ASSERT_TRUE(WaitForScene(ArenaRevealManager::SCENE_NAME));
        auto* reveal = dynamic_cast<ArenaRevealManager*>(RuvoScenesManager::LoadedScreen(ArenaRevealManager::SCENE_NAME));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error));
        EXPECT_EQ(ArenaRevealManager::CurrentArena(), nullptr);
        // With no arena there is nothing to pull back from, so the interface is in without a
        // touch. Without that a player would have no continue button and the flow waiting on the
        // promise would be stuck.
        EXPECT_TRUE(reveal->IsRevealAnimationCompletelyStarted());
        reveal->OnContinueButtonClickedHandler();
        EXPECT_TRUE(done.IsResolved());
        RuvoScenesManager::ActivateScene("Menu").Done();
        rt.StepFrames(30);
    }
}

TEST_F(BoxScreensTest, TheGameContentsRevealShowsItsArenaModelInTheCameraOnceThePullBackEnds) {
    // The content's match types and arena scenes, loaded as the program's composition does.
    Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
    ASSERT_GT(Ruvo::Data::MatchTypeContent::BuildLoaders(false), 0);
    Ruvo::ArenaAssets::RegisterArenaResourceScenes();
    Ruvo::Data::MatchTypeData::SetArenaResourceScenes(&Ruvo::Match::ArenaResourceScenes::Shared());
    // As in MakeMatchType, the step brings the loaded match types into GameData, where the reveal
    // looks them up.
    rt.Step();

    Engine::ScopedLogCapture log;
    auto done = ArenaRevealManager::Load("coin_rush", std::nullopt);
    ASSERT_TRUE(WaitForScene(ArenaRevealManager::SCENE_NAME));
    auto* reveal = dynamic_cast<ArenaRevealManager*>(RuvoScenesManager::LoadedScreen(ArenaRevealManager::SCENE_NAME));
    ASSERT_NE(reveal, nullptr);
    // Both errors of the test above end in these words, so this rules out missing data as well as
    // a missing model.
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "was null"));
    Engine::GameObject* arena = ArenaRevealManager::CurrentArena();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->GetTransform().Parent(), &reveal->_arenaContainer->GetTransform());
    EXPECT_EQ(reveal->_arenaNameText->GetText(), "Coin Rush");
    EXPECT_FALSE(reveal->IsRevealAnimationCompletelyStarted()) << "a model was shown: the camera pulls back first";

    // Four seconds without a touch, so the pull-back ends by itself and the camera stands where a
    // waiting player would see it.
    rt.StepFrames(240);
    EXPECT_TRUE(reveal->IsRevealAnimationCompletelyStarted());
    Engine::Camera* camera = reveal->_cameraRig->Camera();
    ASSERT_NE(camera, nullptr);
    const auto renderers = arena->GetComponentsInChildren<Engine::MeshRenderer>();
    ASSERT_FALSE(renderers.empty());
    Engine::GameObject* floor = nullptr;
    for (auto* renderer : renderers)
        if (renderer->GetGameObject().Name() == "Floor0") floor = &renderer->GetGameObject();
    ASSERT_NE(floor, nullptr);
    // The floor's middle is in the middle of the picture and its four corners are in the picture.
    const glm::vec3 centre = floor->GetTransform().Position();
    // Half the world scale serves as the floor's reach to each side, so a floor scaled to 20 has
    // its corners 10 from the middle. Rotation is not taken into account.
    const glm::vec3 half = floor->GetTransform().LossyScale() * 0.5f;
    const glm::vec3 middle = camera->WorldToViewportPoint(centre);
    // Viewport coordinates run from 0 to 1 across the picture with 0.5 in the middle. The height
    // is given more room, 0.25 to 0.75, than the 0.4 to 0.6 allowed across.
    EXPECT_NEAR(middle.x, 0.5f, 0.1f);
    EXPECT_NEAR(middle.y, 0.5f, 0.25f);
    EXPECT_GT(middle.z, 0.0f) << "in front of the camera";
    for (const glm::vec3 corner : {glm::vec3{-half.x, 0, -half.z}, glm::vec3{half.x, 0, -half.z},
                                   glm::vec3{-half.x, 0, half.z}, glm::vec3{half.x, 0, half.z}}) {
        const glm::vec3 at = camera->WorldToViewportPoint(centre + corner);
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 1.0f);
        EXPECT_GT(at.y, 0.0f);
        EXPECT_LT(at.y, 1.0f);
    }
    reveal->OnContinueButtonClickedHandler();
    EXPECT_TRUE(done.IsResolved());
}

// ---- through the gain flow ----

TEST_F(BoxScreensTest, TheGainFlowOpensTheBoxThenRevealsTheArenaAndEndsAtContinue) {
    // Both the match type and its template must be there before the flow starts, or the reveal
    // would skip its pull-back and log an error.
    ASSERT_NE(MakeMatchType("coin_rush", "Coin Rush", Engine::Colors::Blue), nullptr);
    Ruvo::Data::GameData::Instance()->GetMatchTypeByID("coin_rush")->SetArenaRevealTemplate("TestRevealArena");
    Engine::SceneManager::RegisterTemplate("TestRevealArena", [](Engine::GameObject&) {});
    RuvoResourceBundle bundle;
    bundle.RuvoCoins = 30;
    bundle.MatchTypes = {"coin_rush"};
    bundle.BoxSizeType = RuvoBoxSizeType::Regular;
    bundle.BoxSource = Ruvo::Account::RuvoBoxSource::Road;
    // The flow object is a temporary that is gone at the end of this statement, while its sequence
    // runs on over the frames below; what the later steps need must not live in it.
    auto done = GainResourcesFlow(bundle, Ruvo::Account::ReceivedResourcesOrigin::RuvoBox, false).Execute(false);

    ASSERT_TRUE(WaitForScene(OpenRuvoBoxScreenManager::SCENE_NAME));
    // The match type's card has an empty text; its place in the list shows that it is there.
    EXPECT_EQ(CardTexts(), (std::vector<std::string>{"30", ""}));
    Touch();
    rt.StepFrames(120);
    // The second touch closes the box, and the flow then opens the reveal by itself for the match
    // type in the bundle.
    Touch();
    ASSERT_TRUE(WaitForScene(ArenaRevealManager::SCENE_NAME));
    EXPECT_EQ(ArenaRevealManager::CurrentMatchType, "coin_rush");
    // The end of the box is not the end of the flow: its promise stays open until the reveal is
    // done.
    EXPECT_TRUE(done.IsPending());
    auto* reveal = dynamic_cast<ArenaRevealManager*>(RuvoScenesManager::LoadedScreen(ArenaRevealManager::SCENE_NAME));
    rt.StepFrames(200);
    EXPECT_TRUE(reveal->IsRevealAnimationCompletelyStarted());
    // Pressed through the button itself and not through the handler, so the wiring is checked too.
    // The lookup takes the first button below the animator's object, so another one placed ahead
    // of it there would be pressed instead.
    reveal->_uiAnimator->GetGameObject().GetComponentInChildren<Engine::UI::Button>()->OnClick().Invoke();
    EXPECT_TRUE(done.IsResolved());
}

}  // namespace
