/*
 * Isolates client tests from process-wide state. The constructor moves the preference store to a
 * temporary folder and copies the hook functions, the test body may then replace those hooks
 * freely, and the destructor writes the copies back. In between, a test builds the pop-up, moves
 * time with Advance and reads the outcome from the pop-up or the log. Hooks that are not listed in
 * Saved are not put back, so a test that replaces one of those must restore it itself.
 */
#pragma once
// The client's road into a match on a manual clock: a fresh preference folder, the shared
// message pop-up (so its title and text can be read), the neighbour hooks back to their
// defaults after each test, and a captured log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "match/core/NetworkQueries.h"
#include "shell/reset/AppResetManager.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {


class ClientRoadFixture : public ::testing::Test {
protected:
    ClientRoadFixture() {
        // Closed before the path changes, so that a store left open by an earlier test does not go
        // on serving the old folder.
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(prefsFolder.Str());
        // Has to run before the test body, and before derived constructors, replace a hook;
        // otherwise the replacement would be saved and handed to the next test.
        saved = Saved::Take();
        Ruvo::Match::InstallNetworkQueries();
    }
    // Runs after the destructors of derived fixtures, which therefore still see the replaced
    // hooks. The hooks usually capture test objects, so they are put back before the members are
    // destroyed. The preferences are closed while their temporary folder still exists.
    ~ClientRoadFixture() override {
        saved.Restore();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }

    // The shared message pop-up, with its title, text and button.
    // Made once per test; a later call closes it and hands it back.
    Ruvo::UI::GenericPopup* MakePopup() {
        // A derived fixture may set popup itself, as the reconnect tests do with their own
        // pop-ups; this then returns that one and builds nothing.
        if (popup) {
            popup->CloseManually();
            return popup;
        }
        auto* managerObject = Engine::GameObject::Create("Popups");
        auto* popups = managerObject->AddComponent<Ruvo::UI::GenericPopupManager>();
        auto* popupObject = Engine::GameObject::Create("Message", managerObject);
        popup = popupObject->AddComponent<Ruvo::UI::GenericPopup>();
        auto text = [&](const char* name) {
            return Engine::Handle<Engine::UI::Text>(
                Engine::GameObject::Create(name, popupObject)->AddComponent<Engine::UI::Text>());
        };
        popup->TitleText = text("Title");
        popup->DescriptionText = text("Text");
        popup->_buttonText = text("Button");
        popups->_messagePopup = Engine::Handle<Ruvo::UI::GenericPopup>(popup);
        // One frame lets the new components start before the caller uses them.
        rt.Step();
        return popup;
    }
    // Gives an empty string when there is no pop-up or no title element, so it can be called at
    // any moment. An empty result therefore does not tell a missing pop-up from an empty title.
    std::string PopupTitle() const {
        return popup && popup->TitleText.Get() ? popup->TitleText.Get()->GetText() : "";
    }
    std::string PopupText() const {
        return popup && popup->DescriptionText.Get() ? popup->DescriptionText.Get()->GetText() : "";
    }
    bool PopupOpen() const { return popup && popup->IsOpen(); }

    // Steps `seconds` of game time in frames of `dt`.
    void Advance(double seconds, double dt = 1.0 / 30.0) {
        // Runs whole frames, so the time is rounded up: Advance(0.05) at the default step takes
        // two frames, about 0.067 s. The small margin absorbs rounding in the sum. Ten additions
        // of 0.1 give slightly less than 1.0, and without the margin Advance(1.0, 0.1) would run
        // an eleventh frame. Zero or negative seconds run no frame.
        for (double t = 0; t < seconds - 1e-9; t += dt) rt.Step(dt);
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the runtime
    // and the log capture. Keep it ahead of them.
    Engine::Testing::TempDir prefsFolder{"ruvo-client-road"};
    Engine::Testing::TestRuntime rt;
    // The flag is true as soon as the environment variable exists, even with an empty value, since
    // the test is for a null pointer.
    Engine::ScopedLogCapture log{getenv("RUVO_TEST_LOG") != nullptr};
    Ruvo::UI::GenericPopup* popup = nullptr;

private:
    // Holds one copy per hook. Using decltype makes each field follow the declared type of its
    // hook, so a changed hook signature needs no edit here. A new hook has to be added in three
    // places: the field, Take and Restore.
    struct Saved {
        decltype(AccountHooks::CurrentRuvanId) currentRuvanId;
        decltype(AccountHooks::GetRuvanCurrentSkinId) skinId;
        decltype(AccountHooks::AccountName) accountName;
        decltype(AccountHooks::ResetMatchPlayerSkinIds) resetSkins;
        decltype(AccountHooks::RegisterSkinIdForMatchPlayerId) registerSkin;
        decltype(MatchAccountHooks::UserEnteredMatch) entered;
        decltype(MatchAccountHooks::GetMatchTypeCoinPool) getPool;
        decltype(MatchAccountHooks::SetCoinPool) setPool;
        decltype(MatchAccountHooks::LoadRuvanLevelEconomy) economy;
        decltype(PartyHooks::IsInParty) inParty;
        decltype(PartyHooks::PartySize) partySize;
        decltype(PartyHooks::GetPartyMemberDatas) members;
        decltype(PartyHooks::TryGetMemberRuvanId) memberRuvan;
        decltype(PartyHooks::TryGetMemberSkinId) memberSkin;
        decltype(PartyHooks::OwnPublicId) ownId;
        decltype(LobbyMatchHooks::PartyLeaderId) leader;
        decltype(LobbyMatchHooks::AreAllOtherMembersReady) ready;
        decltype(LobbyMatchHooks::ClearPartyReadyState) clearReady;
        decltype(LobbyMatchHooks::IsMatchTypeAllowedForSelection) allowed;
        decltype(LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection) anyType;
        decltype(ClientStartupHooks::IsConnectingToMatchAllowedPromise) allowedToConnect;
        decltype(ClientStartupHooks::IsRuvanAndWeaponContentLoaded) contentLoaded;
        decltype(ClientStartupHooks::LoadContent) loadContent;
        decltype(TournamentMatchHooks::IncrementPlayedMatchType) increment;
        decltype(TournamentMatchHooks::UpdateLocalTournamentData) updateTournament;

        static Saved Take() {
            // The values are matched to the fields by position, so this list must keep the order
            // of the declarations above. Two neighbours of the same type could be swapped without
            // a compile error, and Restore would then put each into the other's hook.
            return {AccountHooks::CurrentRuvanId,
                    AccountHooks::GetRuvanCurrentSkinId,
                    AccountHooks::AccountName,
                    AccountHooks::ResetMatchPlayerSkinIds,
                    AccountHooks::RegisterSkinIdForMatchPlayerId,
                    MatchAccountHooks::UserEnteredMatch,
                    MatchAccountHooks::GetMatchTypeCoinPool,
                    MatchAccountHooks::SetCoinPool,
                    MatchAccountHooks::LoadRuvanLevelEconomy,
                    PartyHooks::IsInParty,
                    PartyHooks::PartySize,
                    PartyHooks::GetPartyMemberDatas,
                    PartyHooks::TryGetMemberRuvanId,
                    PartyHooks::TryGetMemberSkinId,
                    PartyHooks::OwnPublicId,
                    LobbyMatchHooks::PartyLeaderId,
                    LobbyMatchHooks::AreAllOtherMembersReady,
                    LobbyMatchHooks::ClearPartyReadyState,
                    LobbyMatchHooks::IsMatchTypeAllowedForSelection,
                    LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection,
                    ClientStartupHooks::IsConnectingToMatchAllowedPromise,
                    ClientStartupHooks::IsRuvanAndWeaponContentLoaded,
                    ClientStartupHooks::LoadContent,
                    TournamentMatchHooks::IncrementPlayedMatchType,
                    TournamentMatchHooks::UpdateLocalTournamentData};
        }
        // Copies the functions and does not move them, so the saved set stays intact.
        void Restore() const {
            AccountHooks::CurrentRuvanId = currentRuvanId;
            AccountHooks::GetRuvanCurrentSkinId = skinId;
            AccountHooks::AccountName = accountName;
            AccountHooks::ResetMatchPlayerSkinIds = resetSkins;
            AccountHooks::RegisterSkinIdForMatchPlayerId = registerSkin;
            MatchAccountHooks::UserEnteredMatch = entered;
            MatchAccountHooks::GetMatchTypeCoinPool = getPool;
            MatchAccountHooks::SetCoinPool = setPool;
            MatchAccountHooks::LoadRuvanLevelEconomy = economy;
            PartyHooks::IsInParty = inParty;
            PartyHooks::PartySize = partySize;
            PartyHooks::GetPartyMemberDatas = members;
            PartyHooks::TryGetMemberRuvanId = memberRuvan;
            PartyHooks::TryGetMemberSkinId = memberSkin;
            PartyHooks::OwnPublicId = ownId;
            LobbyMatchHooks::PartyLeaderId = leader;
            LobbyMatchHooks::AreAllOtherMembersReady = ready;
            LobbyMatchHooks::ClearPartyReadyState = clearReady;
            LobbyMatchHooks::IsMatchTypeAllowedForSelection = allowed;
            LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection = anyType;
            ClientStartupHooks::IsConnectingToMatchAllowedPromise = allowedToConnect;
            ClientStartupHooks::IsRuvanAndWeaponContentLoaded = contentLoaded;
            ClientStartupHooks::LoadContent = loadContent;
            TournamentMatchHooks::IncrementPlayedMatchType = increment;
            TournamentMatchHooks::UpdateLocalTournamentData = updateTournament;
        }
    };
    // Filled in the constructor body; until then its fields are only default-initialized.
    Saved saved;
};

}  // namespace Ruvo::Testing
