// The settings screen, the login messages overlay and the character reveal, each on its own
// objects, on the test clock.
#include <gtest/gtest.h>

#include <memory>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MailClaims.h"
#include "contracts/lobby/ISettingsListener.h"
#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "contracts/lobby/SettingsSignInHooks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "meta/account/AccountManager.h"
#include "shell/reset/AppResetManager.h"
#include "foundation/game/AccountSettings.h"
#include "match/client/input/UserTouchManager.h"
#include "match/core/data/GameData.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/lobby/loginmessages/LoginMessagesManager.h"
#include "meta/lobby/reveal/RuvanRevealManager.h"
#include "meta/lobby/settings/SettingsPanel.h"
#include "meta/mailbox/MailboxManager.h"
#include "tests/foundation/harlo/playerprefs/PrefsFolder.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Lobby::LoginMessagesManager;
using Ruvo::Lobby::RuvanRevealManager;
using Ruvo::Lobby::SettingsPanel;
using Ruvo::OutOfMatch::Screens::Mailbox::FeedMail;
using Ruvo::OutOfMatch::Screens::Mailbox::FeedMailPtr;
using Ruvo::OutOfMatch::Screens::Mailbox::MailboxManager;
using Ruvo::Settings::AccountSettings;
using Harlo::Quindle::Lobby::Mailbox::MailboxMailStatus;

// ---- settings ----

class MusicRecorder : public ISettingsListener {
public:
    // One entry per call, in call order, so a test can check both the value told and how often the
    // listener was told.
    std::vector<bool> told;
    void OnMusicToggled(bool isOn) override { told.push_back(isOn); }
};

// Drives a hand-built SettingsPanel over preferences in a folder supplied by the base fixture. A
// test assigns panel from MakePanel first. Restart then rebuilds it over the same preferences,
// which shows what is really stored and what lives only in memory.
class SettingsTest : public FoundationTesting::PrefsFolderTest {
protected:
    void SetUp() override {
        PrefsFolderTest::SetUp();
        AccountSettings::ResetForTests();
        // The listener is registered by address, so TearDown has to unregister it before the
        // fixture and its recorder are destroyed.
        Harlo::Quindle::Utils::ListenerUtils::Register(&music);
    }
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&music);
        AccountSettings::ResetForTests();
        PrefsFolderTest::TearDown();
    }
    // Builds the panel without its scene. The fields are filled first, then one frame is stepped
    // and OnSceneActivated is called by hand, so the activation finds every control it shows
    // already wired.
    SettingsPanel* MakePanel() {
        auto* object = Engine::GameObject::Create("Settings");
        auto* panel = object->AddComponent<SettingsPanel>();
        // The Button goes on the object before the OnOffButtonUI, so the switch already has its
        // button beside it when it is added.
        auto onOff = [&](const char* n) {
            auto* o = Engine::GameObject::Create(n, object);
            o->AddComponent<Engine::UI::Button>();
            return o->AddComponent<Ruvo::UI::OnOffButtonUI>();
        };
        panel->_musicButton = onOff("Music");
        panel->_badConnectionButton = onOff("BadConnection");
        panel->_editAddressButton = Engine::GameObject::Create("Edit", object)->AddComponent<Engine::UI::Button>();
        panel->_addressInputText = Engine::GameObject::Create("Address", object)->AddComponent<Engine::UI::InputField>();
        panel->_regionsDropdown = Engine::GameObject::Create("Regions", object)->AddComponent<Engine::UI::Dropdown>();
        // The order matters to the tests: dropdown index 0 is US and index 1 is FR.
        panel->_regionsData.Regions = {{"US", "United States"}, {"FR", "France"}};
        rt.Step();
        panel->OnSceneActivated();
        return panel;
    }
    // Stands for a new run of the client: the old panel goes first, then the settings' memory is
    // reset, the preferences are restarted and a new panel is shown. It dereferences panel, so a
    // test must have called MakePanel before. The music recorder stays registered throughout and
    // keeps what it was told earlier.
    void Restart() {
        Engine::Destroy(&panel->GetGameObject());
        rt.Step();
        AccountSettings::ResetForTests();
        PrefsFolderTest::Restart();
        panel = MakePanel();
    }
    Engine::Testing::TestRuntime rt;
    MusicRecorder music;
    // Not owned here; it points to a component of an engine object. It is null until the test
    // assigns it, and Restart replaces it, so pointers taken from the old panel must not be used
    // afterwards.
    SettingsPanel* panel = nullptr;
};

TEST_F(SettingsTest, MusicOffTellsThePlayerAndSurvivesARestartApartFromTheBadConnectionSwitch) {
    panel = MakePanel();
    EXPECT_TRUE(panel->_musicButton->IsOn());
    panel->_musicButton->Toggle();
    EXPECT_EQ(music.told, std::vector<bool>{false});
    // Two toggles bring this switch back to where it began while the music stays off. The two then
    // differ after the restart, so a mix-up of their stored values would show.
    panel->_badConnectionButton->Toggle();
    panel->_badConnectionButton->Toggle();
    Restart();
    // The setting and the button are checked apart: the value could be read back correctly while
    // the new panel still showed the default.
    EXPECT_FALSE(AccountSettings::Music().Value());
    EXPECT_FALSE(panel->_musicButton->IsOn());
    EXPECT_TRUE(panel->_badConnectionButton->IsOn());
    EXPECT_EQ(music.told.size(), 1u) << "showing the stored state tells nobody";
}

TEST_F(SettingsTest, EditTwiceStoresTheAddressAndARegionStoresItsCode) {
    panel = MakePanel();
    auto* input = panel->_addressInputText.Get();
    EXPECT_EQ(input->GetText(), "Empty");
    EXPECT_FALSE(input->Interactable());
    // The same callback opens and closes the field: the first call makes it editable, the second
    // locks it and stores the text.
    panel->EditAddressClickedCallback();
    EXPECT_TRUE(input->Interactable());
    input->SetText("1 Main St");
    EXPECT_EQ(AccountSettings::Address(), "Empty") << "nothing is stored while the field is open";
    panel->EditAddressClickedCallback();
    EXPECT_FALSE(input->Interactable());
    EXPECT_EQ(AccountSettings::Address(), "1 Main St");

    // Index 1 is the pair FR, France; what is stored is the code and not the name shown.
    panel->_regionsDropdown->SetValue(1);
    EXPECT_EQ(AccountSettings::GeoCode(), "FR");
    Restart();
    // Unlike the music switch, the address and the region are expected back at their defaults
    // after a restart: "Empty" and index 0.
    EXPECT_EQ(AccountSettings::Address(), "Empty");
    EXPECT_EQ(panel->_regionsDropdown->Value(), 0);
}

TEST_F(SettingsTest, ASignInThatEndsSignedInRestartsTheClientAndACancelledOneStays) {
    // The hook is global, so it is put back at the end. The loop uses only EXPECT checks, which do
    // not leave the test, so a failed one still reaches that line.
    const auto savedSignIn = SettingsSignInHooks::OpenSignInDialog;
    // The loop itself does not clear a reset request, so the case that raises one comes last. In
    // the other order the check made while the dialog is open could see the earlier request.
    for (const auto& [outcome, restarts] : std::vector<std::pair<Ruvo::Account::UserSignInStatus, bool>>{
             {Ruvo::Account::UserSignInStatus::Local, false}, {Ruvo::Account::UserSignInStatus::Native, true}}) {
        SCOPED_TRACE(restarts);
        Ruvo::Account::AccountManager::SetSignInStatus(Ruvo::Account::UserSignInStatus::Local);
        panel = MakePanel();
        Engine::Promise<void> dialog;
        bool forced = false;
        // The returned copy shares its state with the local promise, so resolving dialog below is
        // what ends the panel's wait. Both captures are references to this round's locals, and the
        // hook is therefore set anew in each round.
        SettingsSignInHooks::OpenSignInDialog = [&](bool force) {
            forced = force;
            return dialog;
        };
        panel->NativeSignInCallback();
        EXPECT_TRUE(forced);
        // The dialog is still pending here, so opening it must not be enough to ask for a restart.
        EXPECT_FALSE(Ruvo::Helpers::AppResetManager::ResetRequested());
        // The dialog's promise carries no value, so the panel can learn the outcome only from the
        // sign-in status. It has to be set before the promise resolves.
        Ruvo::Account::AccountManager::SetSignInStatus(outcome);
        dialog.Resolve();
        EXPECT_EQ(Ruvo::Helpers::AppResetManager::ResetRequested(), restarts);
        EXPECT_EQ(Ruvo::Account::AccountManager::GetSignInStatus(), outcome) << "the swap keeps the sign-in status";
        Engine::Destroy(&panel->GetGameObject());
        rt.Step();
    }
    SettingsSignInHooks::OpenSignInDialog = savedSignIn;
}

// ---- login messages ----

class LoginMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the global claim hook with one that notes "package@origin" and returns a
        // promise already resolved, so a claim finishes without a backend and the tests need not
        // step frames for it.
        Ruvo::Account::MailClaims::ClaimPrizePackage = [this](const auto& claim, int origin) {
            claims.push_back(claim.packageId + "@" + std::to_string(origin));
            return Engine::Promise<void>::Resolved();
        };
        auto* object = Engine::GameObject::Create("LoginMessages");
        overlay = object->AddComponent<LoginMessagesManager>();
        overlay->_regularMessageDisplayItem = View(object, "Regular");
        overlay->_tournamentWinMessageDisplayItem = View(object, "Tournament");
        overlay->_regularOkButton = Button(object, "RegularOk");
        overlay->_regularCloseButton = Button(object, "RegularClose");
        overlay->_tournamentOkButton = Button(object, "TournamentOk");
        overlay->_tournamentCloseButton = Button(object, "TournamentClose");
        // The overlay starts hidden, so a test sees it only if TryShowPendingMessages brings it
        // up.
        object->SetActive(false);
    }
    void TearDown() override { Ruvo::Account::MailClaims::ClaimPrizePackage = saved; }

    static LoginMessagesManager::MessageView View(Engine::GameObject* parent, const char* name) {
        auto* root = Engine::GameObject::Create(name, parent);
        return {root, Engine::GameObject::Create("Header", root)->AddComponent<Engine::UI::Text>(), {}};
    }
    static Engine::UI::Button* Button(Engine::GameObject* parent, const char* name) {
        return Engine::GameObject::Create(name, parent)->AddComponent<Engine::UI::Button>();
    }
    // Mails on the first page, each registered for the lobby pop-up.
    void Mails(const std::vector<std::tuple<std::string, std::string, std::string>>& mails) {
        std::vector<FeedMailPtr> page;
        for (const auto& [id, type, package] : mails) {
            auto mail = std::make_shared<FeedMail>();
            mail->_id = id;
            mail->metadata.header = "mail " + id;
            mail->metadata.message_type = type;
            mail->metadata.claimable_package_id = package;
            page.push_back(mail);
        }
        // Registration passes only the id, so the mails are put in the cache first, where they can
        // be found by it.
        MailboxManager::Cache().UpdatePage(0, page);
        for (const auto& m : page) MailboxManager::RegisterMessageForLobbyPopup(*m->_id);
        // The count is set by hand to match the page, which gives the tests a known start: two
        // mails mean 2 unread.
        MailboxManager::SetUnreadCount(static_cast<int>(page.size()));
    }
    // Sums up the overlay in one string: "hidden" when its object is off, otherwise the active
    // view and its header, such as "regular mail g1", or "none" when it is open with neither view.
    // The tournament view is looked at first and wins if both are active.
    std::string Shown() const {
        if (!overlay->GetGameObject().ActiveSelf()) return "hidden";
        for (const auto* view : {&overlay->_tournamentWinMessageDisplayItem, &overlay->_regularMessageDisplayItem})
            if (view->root->ActiveSelf())
                return std::string(view == &overlay->_regularMessageDisplayItem ? "regular " : "tournament ") +
                       view->header->GetText();
        return "none";
    }

    Engine::Testing::TestRuntime rt;
    // Member initialisers run before SetUp, so this holds the hook as it was before the recorder
    // replaced it.
    decltype(Ruvo::Account::MailClaims::ClaimPrizePackage) saved = Ruvo::Account::MailClaims::ClaimPrizePackage;
    std::vector<std::string> claims;
    LoginMessagesManager* overlay = nullptr;
};

TEST_F(LoginMessagesTest, ATournamentWinInItsOwnViewThenTheRegularOneThenHidden) {
    Mails({{"t1", MailboxManager::TOURNAMENT_FINISHED_GOT_PRIZE, ""}, {"g1", MailboxManager::GENERIC_MESSAGE, ""}});
    overlay->TryShowPendingMessages();
    EXPECT_EQ(Shown(), "tournament mail t1");
    // Showing the first mail already takes it off the count, 2 to 1, before any button is pressed,
    // because it has no package to claim.
    EXPECT_EQ(MailboxManager::UnreadCount(), 1);
    overlay->_tournamentCloseButton->OnClick().Invoke();
    EXPECT_EQ(Shown(), "regular mail g1");
    // The closed view's button must let go of its handler, or a later press on it could act on the
    // mail that is now showing.
    EXPECT_EQ(overlay->_tournamentCloseButton->OnClick().ListenerCount(), 0u);
    overlay->_regularOkButton->OnClick().Invoke();
    EXPECT_EQ(Shown(), "hidden");
    EXPECT_EQ(MailboxManager::UnreadCount(), 0);
    EXPECT_TRUE(claims.empty()) << "nothing to claim on either";
}

TEST_F(LoginMessagesTest, CloseLeavesThePackageClaimableAndOkClaimsItOnce) {
    Mails({{"p1", MailboxManager::GENERIC_MESSAGE, "pkg1"}, {"p2", MailboxManager::GENERIC_MESSAGE, "pkg2"}});
    overlay->TryShowPendingMessages();
    EXPECT_EQ(Shown(), "regular mail p1");
    // Closing p1 must not claim its package, yet the overlay still has to move on to p2.
    overlay->_regularCloseButton->OnClick().Invoke();
    EXPECT_TRUE(claims.empty());
    const FeedMailPtr closed = MailboxManager::GetCachedMessage("p1");
    EXPECT_FALSE(closed->metadata.is_claimed);
    // The mailbox keeps a mail with something to claim unread, so it is still claimable there.
    EXPECT_EQ(closed->status, MailboxMailStatus::Unread);
    EXPECT_EQ(Shown(), "regular mail p2");

    overlay->_regularOkButton->OnClick().Invoke();
    // By this second press the overlay has finished with p2, so it must add no second claim.
    overlay->_regularOkButton->OnClick().Invoke();
    EXPECT_EQ(claims, std::vector<std::string>{"pkg2@" + std::to_string(MailboxManager::ORIGIN_LOGIN_MESSAGE)});
    EXPECT_EQ(MailboxManager::GetCachedMessage("p2")->status, MailboxMailStatus::Read);
    EXPECT_EQ(Shown(), "hidden");
}

// ---- character reveal ----

class RevealTest : public ::testing::Test {
protected:
    // The characters and skins come first, then a builder for each scene of the lobby bundle, and
    // only then the load that runs those builders. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        auto* data = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        for (const auto& [id, name, rarity] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"zuko", "Zuko", "rare"}, {"kappa", "Kappa", "legendary"}}) {
            Ruvo::Data::BackendRuvanData row;
            row.ruvan_id = id;
            row.display_name = name;
            row.rarity = rarity;
            row.reveal_color = "#FF0000";
            // The index is the number of characters added so far: zuko gets 0 and kappa 1.
            row.obsolete_index = static_cast<int>(data->Ruvans().size());
            data->AddRuvanData(row, false);
        }
        Ruvo::Account::RuvanSkinBackendData skin;
        skin.skin_id = "kappa_gold";
        skin.ruvan_id = "kappa";
        skin.name = "Gold";
        Ruvo::Account::RuvanSkinsManager::Initialize({skin});
        // The lobby bundle, every screen but the reveal a bare one.
        Engine::GameObject::Create("ScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        for (const auto& n : Ruvo::Helpers::RuvoScenesManager::BundleScenes(Ruvo::Helpers::ScenesBundle::LobbyMenu)) {
            if (n == "Root") {
                Engine::SceneManager::RegisterScene(n, [](Engine::Scene&) {
                    Engine::GameObject::Create("Root")->AddComponent<Ruvo::Helpers::RootSceneManager>();
                    auto* blocker = Engine::GameObject::Create("Blocker");
                    blocker->AddComponent<Engine::UI::Canvas>();
                    blocker->AddComponent<Ruvo::UI::LobbyUIBlocker>();
                });
            } else if (n == RuvanRevealManager::SCENE_NAME) {
                // Build runs when the scene loads, so the fixture's pointers to the reveal and its
                // parts are null until then.
                Engine::SceneManager::RegisterScene(n, [this](Engine::Scene&) { Build(); });
            } else {
                // The name is captured by value because the builder is kept and can run after this
                // turn of the loop.
                Engine::SceneManager::RegisterScene(n, [n](Engine::Scene&) {
                    Engine::GameObject::Create(n)->AddComponent<BareScreen>()->name = n;
                });
            }
        }
        auto loaded = Ruvo::Helpers::RuvoScenesManager::LoadSceneBundle(Ruvo::Helpers::ScenesBundle::LobbyMenu, 4);
        ASSERT_TRUE(rt.StepUntil([&] { return !loaded.IsPending(); }, 600));
    }
    // Stands in for the other lobby screens: it answers with the scene name it is given and does
    // nothing when shown or hidden. The name is set after the component is added, so it is still
    // empty during the adding.
    class BareScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
    public:
        std::string name;
        std::string SceneName() const override { return name; }
        void OnSceneActivated() override {}
        void OnSceneDeactivatedOrUnloaded() override {}
    };
    // Opens the reveal as the gain flow does; resolves when continue is pressed.
    Engine::Promise<void> Open(const std::string& id) {
        auto done = RuvanRevealManager::Load(id);
        // The result of the wait is not passed on: after 120 frames Open returns the promise
        // either way, so a caller that depends on the scene being open checks its name, as the
        // first reveal test does.
        rt.StepUntil([] { return Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName() == RuvanRevealManager::SCENE_NAME; },
                     120);
        rt.StepFrames(2);
        return done;
    }
    void Build() {
        auto* object = Engine::GameObject::Create("Reveal");
        reveal = object->AddComponent<RuvanRevealManager>();
        burst = Engine::GameObject::Create("Burst", object);
        reveal->_revelEffectContainer = burst;
        auto* ui = Engine::GameObject::Create("UiAnimator", object);
        animator = ui->AddComponent<Engine::Animator>();
        reveal->_uiAnimator = animator;
        reveal->_ruvanNameText = Engine::GameObject::Create("Name", object)->AddComponent<Engine::UI::Text>();
        skinBackground = Engine::GameObject::Create("SkinBackground", object);
        reveal->_skinBackground = skinBackground;
        // Three backgrounds picked by rarity: the tests expect "rare" to light index 1 and
        // "legendary" index 2.
        for (int i = 0; i < 3; ++i) reveal->_rarityBackgrounds.push_back(Engine::GameObject::Create("Rarity", object));
        tinted = Engine::GameObject::Create("Tinted", object)->AddComponent<Engine::UI::Image>();
        reveal->_ruvanColoredImages = {tinted};
    }
    void TearDown() override { Ruvo::Account::RuvanSkinsManager::ResetForTesting(); }
    // Joins the names of all active backgrounds, so one comparison also proves that no other is
    // on: a skin shown together with the second rarity would read "skinrarity1".
    std::string Backgrounds() const {
        std::string out = skinBackground->ActiveSelf() ? "skin" : "";
        for (size_t i = 0; i < reveal->_rarityBackgrounds.size(); ++i)
            if (reveal->_rarityBackgrounds[i]->ActiveSelf()) out += "rarity" + std::to_string(i);
        return out;
    }
    Engine::GameObject* skinBackground = nullptr;
    Engine::UI::Image* tinted = nullptr;
    Engine::Testing::TestRuntime rt;
    RuvanRevealManager* reveal = nullptr;
    Engine::GameObject* burst = nullptr;
    Engine::Animator* animator = nullptr;
};

TEST_F(RevealTest, ACharacterShowsItsRarityAndASkinTheSkinBackgroundAndThreeLines) {
    struct Case {
        std::string id, ruvan, skin, name, backgrounds;
    };
    // The id alone decides the case: "kappa" is a character, while "kappa_gold" is a skin and must
    // lead back to its owner kappa as well as to itself.
    for (const Case& c : std::vector<Case>{{"zuko", "zuko", "", "Zuko", "rarity1"},
                                           {"kappa", "kappa", "", "Kappa", "rarity2"},
                                           {"kappa_gold", "kappa", "kappa_gold", "Kappa\nGold\nskin", "skin"}}) {
        SCOPED_TRACE(c.id);
        Open(c.id).Done();
        ASSERT_EQ(Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName(), RuvanRevealManager::SCENE_NAME);
        EXPECT_EQ(RuvanRevealManager::RevealedRuvanId(), c.ruvan);
        EXPECT_EQ(RuvanRevealManager::RevealedRuvanSkinId(), c.skin);
        EXPECT_EQ(reveal->_ruvanNameText->GetText(), c.name);
        EXPECT_EQ(Backgrounds(), c.backgrounds);
        // The reveal colour "#FF0000" from the character's row, as an opaque red; the skin case
        // takes it from kappa.
        EXPECT_EQ(tinted->GetColor(), (Engine::Color{1, 0, 0, 1}));
        reveal->OnContinueButtonClickedHandler();
        // Goes back to the menu before the next case. Were the reveal still the open scene, the
        // wait in Open would end at once on the old one.
        Ruvo::Helpers::RuvoScenesManager::ActivateScene("Menu").Done();
        rt.StepFrames(30);
    }
}

TEST_F(RevealTest, WithoutItsSceneARevealEndsAtOnce) {
    Ruvo::Helpers::RuvoScenesManager::UnloadBundle();
    rt.StepFrames(3);
    ASSERT_FALSE(Ruvo::Helpers::RuvoScenesManager::LoadedScreen(RuvanRevealManager::SCENE_NAME));
    // A flow that waits for the reveal would hang if this stayed pending, since there is no
    // continue button to press.
    EXPECT_TRUE(RuvanRevealManager::Load("zuko").IsResolved());
}

TEST_F(RevealTest, ATouchBeforeTheClimaxJumpsToTheBurstAndTheUiOnce) {
    bool ended = false;
    // The callback marks the moment the reveal's promise resolves, which must come from the
    // continue button and not from a touch.
    Open("zuko").Done([&] { ended = true; });
    EXPECT_FALSE(burst->ActiveSelf());
    EXPECT_FALSE(reveal->IsClimaxStarted());
    // No frame is stepped between the touch and the checks, so the jump has to happen within the
    // touch event itself.
    Ruvo::Match::UserTouchManager::OnTouchStarted().Invoke();
    EXPECT_TRUE(burst->ActiveSelf());
    EXPECT_TRUE(reveal->IsClimaxStarted());
    EXPECT_TRUE(reveal->IsRevealAnimationCompletelyStarted());
    EXPECT_EQ(animator->TriggerCount(RuvanRevealManager::SHOW_UI_TRIGGER_NAME), 1);
    Ruvo::Match::UserTouchManager::OnTouchStarted().Invoke();
    EXPECT_EQ(animator->TriggerCount(RuvanRevealManager::SHOW_UI_TRIGGER_NAME), 1) << "a later touch does nothing";
    EXPECT_FALSE(ended);
    reveal->OnContinueButtonClickedHandler();
    EXPECT_TRUE(ended);
    // Leaving the screen must hide the burst again, so the next reveal does not open with it
    // already showing.
    reveal->OnSceneDeactivatedOrUnloaded();
    EXPECT_FALSE(burst->ActiveSelf());
}

}  // namespace
