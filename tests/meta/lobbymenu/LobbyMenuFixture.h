#pragma once
// The lobby home on the party's client set-up (tests/meta/lobby/party/PartyFixture.h): the
// account logged in with this session's public id, the lobby's scenes as the client installs
// them, a main loading screen, and the neighbours other parts install recorded in `calls`.
#include <string>
#include <vector>

#include "contracts/lobby/LobbyMenuHooks.h"
#include "match/core/MatchSettingsStore.h"
#include "meta/account/AccountManager.h"
#include "meta/account/AccountServicesInstall.h"
#include "meta/account/ClientServices.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/lobby/announcements/LobbyAnnouncementsInstall.h"
#include "meta/lobbymenu/LobbyMenuInstall.h"
#include "meta/lobbymenu/LobbyMenuManager.h"
#include "meta/lobbymenu/MatchTypeSelectionManager.h"
#include "shell/ui/LoadingScreen.h"
#include "tests/meta/lobby/party/PartyFixture.h"

namespace Ruvo::Lobby::Testing {

class LobbyMenuFixture : public Party::Testing::PartyFixture {
protected:
    void SetUp() override {
        PartyFixture::SetUp();
        if (HasFatalFailure()) return;
        Account::ClientServices::Initialize();
        Account::ClientServices::AccountManager()->InitAccount(LoginReply());
        // The login reply of the fixture carries no match settings: the built-in rows stand in.
        Match::MatchSettingsStore::SetData(Match::MatchSettings::BuiltInRows());
        ::PlayerData::SetCurrentRuvanId("zuko");
        Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy({{1, 0, 0}, {2, 50, 100}, {3, 200, 300}});
        Account::InstallAccountServices();
        InstallLobbyAnnouncements();
        InstallLobbyMenu();
        // Each test is a new login, as the start-up's clean-up makes it.
        LobbyMenuManager::ClearFirstTimeFlag();
        Record();
        auto* loading = Engine::GameObject::Create("LoadingScreen")->AddComponent<UI::LoadingScreen>();
        loading->_isMain = true;
        textId = UI::LoadingScreen::TextSet.Add([this](const std::string& text) { loadingTexts.push_back(text); });
        rt.Step();
    }
    void TearDown() override {
        UI::LoadingScreen::TextSet.Remove(textId);
        LobbyMenuHooks::TryShowPendingLoginMessages = [] {};
        PartyFixture::TearDown();
    }

    // The dev backend's login reply for this session's account, on the fixture's characters.
    nlohmann::json LoginReply() {
        std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/fixtures/device_id_login.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at; (at = text.find("ruvan_scout")) != std::string::npos;) text.replace(at, 11, "zuko");
        nlohmann::json reply = nlohmann::json::parse(text);
        reply["id"] = AccountId();
        reply["name"] = "Tester";
        reply["public_id"] = PublicId();
        return reply;
    }

    void Record() {
        using H = LobbyMenuHooks;
        H::TryShowPendingLoginMessages = [this] { calls.push_back("login messages"); };
        H::UnseenPortraitCount = [this] {
            calls.push_back("portrait count");
            return unseenPortraits;
        };
        H::OpenFriendsScreen = [this] { calls.push_back("friends screen"); };
        H::UpdateLobbyRoadsPanel = [this] { calls.push_back("road panel"); };
        H::PromoPopupsQueried = [this] {
            calls.push_back("promotion query");
            return Engine::Promise<void>::Resolved();
        };
        H::TryActivateNextPromoPopup = [this] { calls.push_back("promotion pop-up"); };
    }

    static Account::AccountManager* Accounts() { return Account::ClientServices::AccountManager(); }
    static LobbyMenuManager* Menu() {
        return dynamic_cast<LobbyMenuManager*>(Helpers::RuvoScenesManager::LoadedScreen("Menu"));
    }
    template <class T>
    static T* Part(const std::string& name) {
        auto* menu = Menu();
        for (Engine::GameObject* child : menu->GetGameObject().Children())
            if (child->Name() == name) return child->GetComponent<T>();
        return nullptr;
    }
    static Engine::GameObject* Object(const std::string& name) {
        for (Engine::GameObject* child : Menu()->GetGameObject().Children())
            if (child->Name() == name) return child;
        return nullptr;
    }
    static bool Shown(const std::string& name) { return Object(name)->ActiveSelf(); }

    // The lobby's activation steps as logged, in order.
    std::vector<std::string> ActivationSteps() const {
        std::vector<std::string> out;
        for (const auto& line : const_cast<LobbyMenuFixture*>(this)->log.Sink().Lines())
            if (line.text.rfind("Lobby activation: ", 0) == 0) out.push_back(line.text.substr(18));
        return out;
    }

    std::vector<std::string> calls;
    std::vector<std::string> loadingTexts;
    int unseenPortraits = 0;
    Engine::CallbackId textId{};
};

}  // namespace Ruvo::Lobby::Testing
