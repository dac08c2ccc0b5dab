/*
 * Gives account tests a logged-in client whose reward displays write text lines to one list
 * instead of opening screens. Currency ceremonies arrive through RecordingDisplayer and the box,
 * arena and reveal displays through Show; both append to the same list, so a test can check the
 * order across them. SetUp hooks the fixture into static callbacks, and TearDown resets those
 * before the account fixture goes, because they point into this object. A derived fixture should
 * run its own setup after this SetUp and undo it before this TearDown.
 */
#pragma once
// The account fixture with the client services initialised and logged in, and every reward
// display recorded in order as one line each ("ceremony GemsSmall 50", "box", "arena coin_rush",
// "reveal zuko", ...). A display can be held pending or made to fail.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RewardDisplays.h"
#include "meta/account/RuvanSkinsManager.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "engine/ui/Text.h"
#include "tests/meta/account/AccountFixture.h"

namespace Ruvo::Testing {

// Optional parts are added to the line only when they are set, so a missing image or prize code
// shows as a shorter line. The ceremony resolves at once and, unlike Show, can't be held or made
// to fail.
class RecordingDisplayer : public Account::IProgressionRoadsRewardsDisplayer {
public:
    explicit RecordingDisplayer(std::vector<std::string>& shown) : _shown(shown) {}
    Engine::Promise<void> ShowSingleCurrencyRewardCeremony(const Account::SingleRewardCeremony& c) override {
        std::string line = "ceremony " + std::to_string(static_cast<int>(c.RewardType)) + " " + std::to_string(c.Amount);
        if (c.RuvanId) line += " " + *c.RuvanId;
        if (c.Image) line += " image=" + *c.Image;
        if (c.RealPrizeCode) line += " code=" + *c.RealPrizeCode;
        if (c.RealPrizeName) line += " name=" + *c.RealPrizeName;
        _shown.push_back(line);
        return Engine::Promise<void>::Resolved();
    }

private:
    std::vector<std::string>& _shown;
};

// Builds the expected line with the type as its enum number, just as the displayer writes it. It
// matches only a ceremony without optional parts.
inline std::string Ceremony(Account::RoadRewardType type, int amount) {
    return "ceremony " + std::to_string(static_cast<int>(type)) + " " + std::to_string(amount);
}

class RewardFixture : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Account::ClientServices::Initialize();
        // Login needs the account manager, which is reached through the client services
        // initialised just above.
        Login(*Manager());
        Account::RuvanSkinsManager::Initialize({{"zuko_gold", "zuko", 0, "Gold"}, {"kappa_ice", "kappa", 0, "Ice"}});
        using D = Account::RewardDisplays;
        D::SetSharedDisplayer(&displayer);
        D::OpenRuvoBoxScreen = [this](const Account::RuvoResourceBundle&) { return Show("box"); };
        D::ArenaReveal = [this](const std::string& id) { return Show("arena " + id); };
        D::RuvanReveal = [this](const std::string& id) { return Show("reveal " + id); };
        // Prizes are looked up when asked for, so a test can fill the map after SetUp. An id that
        // isn't there gives no data and an error text naming it.
        D::GetPrizeData = [this](const std::string& id) {
            auto it = prizes.find(id);
            if (it == prizes.end()) return Account::RealPrizeLookup{std::nullopt, "No prize data for prize ID '" + id + "'"};
            return Account::RealPrizeLookup{it->second, ""};
        };
        D::CacheClaimedPrizes = [this](const std::vector<Account::AccountPrizeCode>& codes) {
            cachedCodes.insert(cachedCodes.end(), codes.begin(), codes.end());
        };
        D::DownloadImage = [this](const std::string& url) {
            // Recorded before the outcome is chosen, so a failed download shows up too. The url
            // "bad" is rejected; another one, such as "a", resolves to "sprite:a".
            shown.push_back("download " + url);
            if (url == "bad") return Engine::Promise<std::string>::Rejected("download failed");
            return Engine::Promise<std::string>::Resolved("sprite:" + url);
        };
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp.
        Account::RewardDisplays::ResetToDefaults();
        Account::RuvanSkinsManager::ResetForTesting();
        Account::ClientServices::ResetForTesting();
        AccountFixture::TearDown();
    }

    // The shared message pop-up, made once per test.
    UI::GenericPopup* MakePopup() {
        if (popup) return popup;
        auto* managerObject = Engine::GameObject::Create("Popups");
        auto* popups = managerObject->AddComponent<UI::GenericPopupManager>();
        auto* popupObject = Engine::GameObject::Create("Message", managerObject);
        popup = popupObject->AddComponent<UI::GenericPopup>();
        auto text = [&](const char* name) {
            return Engine::Handle<Engine::UI::Text>(
                Engine::GameObject::Create(name, popupObject)->AddComponent<Engine::UI::Text>());
        };
        popup->TitleText = text("Title");
        popup->DescriptionText = text("Text");
        popup->_buttonText = text("Button");
        popups->_messagePopup = Engine::Handle<UI::GenericPopup>(popup);
        // Stepped after the texts are wired, so nothing that runs in this step meets an empty
        // handle.
        rt.Step();
        return popup;
    }
    // "title / text" of the open pop-up; "" when it is closed.
    std::string OpenPopup() const {
        if (!popup || !popup->IsOpen()) return "";
        return popup->TitleText.Get()->GetText() + " / " + popup->DescriptionText.Get()->GetText();
    }

    static Account::AccountManager* Manager() { return Account::ClientServices::AccountManager(); }

    // A display: recorded, then resolved, unless the test holds it or makes it fail.
    Engine::Promise<void> Show(const std::string& line) {
        // The line is kept even if the display then fails or is held. Failing is compared before
        // held, so a line set as both is rejected.
        shown.push_back(line);
        if (line == failing) return Engine::Promise<void>::Rejected("display failed: " + line);
        if (line == held) return heldPromise;
        return Engine::Promise<void>::Resolved();
    }

    // Declared before displayer, which keeps a reference to it.
    std::vector<std::string> shown;
    RecordingDisplayer displayer{shown};
    std::map<std::string, Account::RealPrizeData> prizes;
    std::vector<Account::AccountPrizeCode> cachedCodes;
    std::string failing, held;
    UI::GenericPopup* popup = nullptr;
    Engine::Promise<void> heldPromise;
};

}  // namespace Ruvo::Testing
