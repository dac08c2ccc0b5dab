#pragma once
// The phone client's services for the whole run: the account manager, the listener of the
// backend's match messages, the login reply's models block, the parent of pooled effects and
// the play-again flag. Every run of the client start-up calls Initialize, which gives a new
// account manager; the listener and the effect container are made once. The dedicated server
// never initialises them. Main thread only.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "match/core/MatchResultListener.h"
#include "meta/account/AccountLoginReply.h"
#include "meta/account/AccountManager.h"
#include "meta/account/AnalyticsStack.h"

namespace Ruvo::Account {

class ClientServices {
public:
    static ::Ruvo::Account::AccountManager* AccountManager() { return _accountManager.get(); }
    // The analytics manager stack, built by the first Initialize of the process.
    static const std::shared_ptr<Harlo::Analytics::IAnalyticsManager>& AnalyticsManager() {
        return AnalyticsStack::Manager();
    }
    static ::Ruvo::Match::MatchResultListener* MatchResultListener() { return _matchResultListener.get(); }
    static const ::Ruvo::Account::Models& Models() { return _models; }
    static Engine::Transform* EffectContainer();
    static inline bool IsPlayAgain = false;

    static void Initialize();
    static void InitializeEffectContainerIfNeeded();
    static void SetModels(const ::Ruvo::Account::Models& models) { _models = models; }
    // Resets what belongs to the signed-in account before another one signs in: the services
    // that initialise once per account, the account's skins, and the whole preference store but
    // the sign-in method.
    static void PrepareForAccountSwap();

    static void ResetForTesting();

private:
    static inline std::unique_ptr<::Ruvo::Account::AccountManager> _accountManager;
    static inline std::unique_ptr<::Ruvo::Match::MatchResultListener> _matchResultListener;
    static inline ::Ruvo::Account::Models _models;
    static inline Engine::Handle<Engine::GameObject> _effectContainer;
};

}  // namespace Ruvo::Account
