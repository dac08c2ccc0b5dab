/*
 * Brings up a running lobby for the tournament screen tests and gives them helpers to fill the
 * store, switch scenes, let time pass and read widgets. SetUp logs in, installs the screens,
 * replaces two hooks and steps the engine until the menu scene is open. A test then usually calls
 * Load with entries built by Tournament, and Open after it, so that the screen finds its data when
 * it appears. The hooks and the tournament store are static, so TearDown puts the hooks back and
 * resets the store for the next test.
 */
#pragma once
// The two tournament screens in the lobby bundle on a logged-in account without a lobby
// connection: the scenes manager with every other lobby scene as an empty screen, the real
// "Tournaments" and "Tournament Info" scenes, the pop-up manager, and the store filled from
// replies the test writes (times as offsets in seconds from now). With no lobby client every
// request is refused at once, so the screens only show what the store and the caches hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "contracts/tournaments/TournamentScreenPartsHooks.h"
#include "contracts/tournaments/TournamentsScreenHooks.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "meta/account/ClientServices.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentInfoScreenManager.h"
#include "meta/tournaments/TournamentScreensInstall.h"
#include "meta/tournaments/TournamentsManager.h"
#include "meta/tournaments/TournamentsScreenManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "tests/support/LobbyScenes.h"
#include "tests/meta/account/AccountFixture.h"

namespace Ruvo::Testing {

namespace T = Ruvo::OutOfMatch::Screens::Tournaments;

// Tests read enrolmentPopups to see which tournaments asked for enrolment, and may set
// missionsLeft to choose the answer of the missions hook.
class TournamentScreenFixture : public AccountFixture {
protected:
    static constexpr double Hour = 3600;

    void SetUp() override {
        AccountFixture::SetUp();
        // Has to come before Login, which dereferences the account manager that Accounts() takes
        // from ClientServices.
        Account::ClientServices::Initialize();
        Login(*Accounts());  // "Pim"
        T::InstallTournamentScreens();
        // Set after the install, so nothing the install writes to this hook can replace the
        // recorder. It notes the id and opens no pop-up.
        TournamentsScreenHooks::OpenEnrolmentPopup = [this](const std::string& id) { enrolmentPopups.push_back(id); };
        // Captures this and reads missionsLeft when called, so a test can still change the value
        // after SetUp.
        TournamentScreenPartsHooks::InitializeMissions = [this](Engine::GameObject*, const std::string&) {
            return missionsLeft;
        };
        Engine::GameObject::Create("ScenesManager")->AddComponent<Helpers::RuvoScenesManager>();
        RegisterLobbyScenes(Helpers::ScenesBundle::LobbyMenu,
                            {T::TournamentsScreenManager::SCENE_NAME, T::TournamentInfoScreenManager::SCENE_NAME});
        MakePopup();
        auto loaded = Helpers::RuvoScenesManager::LoadSceneBundle(Helpers::ScenesBundle::LobbyMenu, 2);
        // Loading advances only while frames are stepped. If it is still pending at the limit, the
        // assertion ends SetUp and gtest skips the test body.
        ASSERT_TRUE(rt.StepUntil([&] { return !loaded.IsPending(); }, 600));
        ASSERT_EQ(Helpers::RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
    }
    void TearDown() override {
        // The replacements hold a pointer to this fixture, so they must be gone before it is
        // destroyed.
        TournamentsScreenHooks::OpenEnrolmentPopup = openEnrolmentPopup;
        TournamentScreenPartsHooks::InitializeMissions = initializeMissions;
        // SetUp leaves this hook alone; it is restored here for tests that replace it themselves.
        TournamentScreenPartsHooks::ShowBanners = showBanners;
        T::TournamentDataUtils::ResetStaticState();
        AccountFixture::TearDown();
    }

    // Wires a message pop-up by hand. The texts and the manager's handle are set before the step
    // at the end, so the first frame already finds them connected.
    void MakePopup() {
        auto* managerObject = Engine::GameObject::Create("Popups");
        auto* popups = managerObject->AddComponent<UI::GenericPopupManager>();
        auto* popupObject = Engine::GameObject::Create("Message", managerObject);
        popup = popupObject->AddComponent<UI::GenericPopup>();
        auto text = [&](const char* name) {
            return Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create(name, popupObject)->AddComponent<Engine::UI::Text>());
        };
        popup->TitleText = text("Title");
        popup->DescriptionText = text("Text");
        popup->_buttonText = text("Button");
        popups->_messagePopup = Engine::Handle<UI::GenericPopup>(popup);
        rt.Step();
    }

    // An online tournament as the backend sends it, its times in seconds from now.
    static nlohmann::json Tournament(const std::string& id, double startIn, double endIn, const std::string& status = "open",
                                     bool ticket = false, int cost = 100) {
        // The offsets are added to the current time: a startIn of -Hour means begun an hour ago.
        // The match counts add up to 3, the total that the row texts show.
        const double now = NowSeconds();
        nlohmann::json t = {{"id", id},
                            {"name", "T " + id},
                            {"image", ""},
                            {"start", now + startIn},
                            {"end", now + endIn},
                            {"status", status},
                            {"participation_cost", cost},
                            {"match_counts", {{"coin_rush", 2}, {"battle_royale", 1}}},
                            {"assigned_prizes", {{{"first_rank", 1}, {"last_rank", 3}, {"packages", nlohmann::json::array()}}}}};
        // Without a ticket the key is missing altogether. With one, the final rank starts at 0,
        // meaning no result yet, and a test may overwrite it.
        if (ticket) t["ticket"] = {{"id", "ticket-" + id}, {"diamonds", 0}, {"final_rank", 0}, {"kills", 0}};
        return t;
    }
    // Takes the engine's wall clock, not the system's, and keeps the fraction of a second.
    static double NowSeconds() {
        return std::chrono::duration<double>(Engine::Time::WallNow().time_since_epoch()).count();
    }
    // Fills the store as a reply would, and keeps it from being asked again for 600 s.
    static void Load(const nlohmann::json& tournaments) {
        T::TournamentDataUtils::AllowReinitialization();
        // The load is started first and its outcome swallowed by the two empty handlers; the data
        // comes from the reply applied by hand just after.
        T::TournamentDataUtils::LoadTournamentsData().Done([](bool) {}, [](const Engine::Error&) {});
        T::TournamentDataUtils::ApplyTournamentList(Harlo::Quindle::Utils::JsonRecord::FromJson<T::TournamentListResponse>(
            nlohmann::json{{"status", 0}, {"tournaments", tournaments}, {"response_time", NowSeconds()}},
            Harlo::Quindle::Utils::JsonMode::Socket));
    }

    // A failed assertion here returns from this helper only, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Open(const std::string& scene) {
        auto shown = Helpers::RuvoScenesManager::ActivateScene(scene);
        ASSERT_TRUE(rt.StepUntil([&] { return !shown.IsPending(); }, 600));
        ASSERT_EQ(Helpers::RuvoScenesManager::CurrentOpenedSceneName(), scene);
        rt.Step();
    }
    void Advance(double seconds) {
        // The small margin absorbs rounding: ten additions of 0.1 give slightly less than 1.0, and
        // without it Advance(1.0) would take an eleventh step.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) rt.Step(0.1);
    }
    static T::TournamentsScreenManager* List() { return T::TournamentsScreenManager::Instance(); }
    static T::TournamentInfoScreenManager* Info() { return T::TournamentInfoScreenManager::Instance(); }
    static Account::AccountManager* Accounts() { return Account::ClientServices::AccountManager(); }
    // A null handle counts as off, so a widget that was never wired fails an expectation instead
    // of crashing the test.
    static bool On(const Engine::Handle<Engine::GameObject>& o) { return o.Get() && o.Get()->ActiveSelf(); }
    // Judges a group by its first object; the others are not looked at, and an empty group is off.
    static bool On(const std::vector<Engine::Handle<Engine::GameObject>>& group) { return !group.empty() && On(group.front()); }
    static std::string TextOf(const Engine::Handle<Engine::UI::Text>& t) { return t.Get() ? t.Get()->GetText() : "<none>"; }

    UI::GenericPopup* popup = nullptr;
    std::vector<std::string> enrolmentPopups;
    bool missionsLeft = true;

private:
    // These initializers run when the fixture is constructed, before SetUp replaces the hooks, so
    // they hold the values to go back to.
    decltype(TournamentsScreenHooks::OpenEnrolmentPopup) openEnrolmentPopup = TournamentsScreenHooks::OpenEnrolmentPopup;
    decltype(TournamentScreenPartsHooks::InitializeMissions) initializeMissions = TournamentScreenPartsHooks::InitializeMissions;
    decltype(TournamentScreenPartsHooks::ShowBanners) showBanners = TournamentScreenPartsHooks::ShowBanners;
};

}  // namespace Ruvo::Testing
