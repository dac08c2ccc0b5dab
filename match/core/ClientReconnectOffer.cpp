#include "match/core/ClientReconnectOffer.h"

#include "engine/core/Log.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/reset/AppResetManager.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Match {

namespace {
constexpr const char* Prefix = "ClientReconnectOffer: ";
}  // namespace

Engine::Promise<void> ClientReconnectOffer::Ask() {
    if (auto* popup = UI::GenericPopupManager::ReconnectPopup())
        return popup->Open(Title, Text, ButtonText, false);
    // The pop-up has one answer; a process that shows none (a headless client) takes it.
    Engine::Log::Info(std::string(Prefix) + "No reconnect pop-up: reconnecting without asking");
    return Engine::Promise<void>::Resolved();
}

Engine::Promise<void> ClientReconnectOffer::Offer() {
    if (IsOffering()) return _running;
    Engine::Log::Info(std::string(Prefix) + "Offering to reconnect to the last match");
    Engine::Promise<void> done;
    _running = done;
    _service = Engine::Handle<Engine::Component>(Networking::MatchNetworkService::Instance());
    Ask()
        .Then([] { return Engine::Promise<void>(Pemrik::TWeener::TweenUtils::Timer(SecondsBeforeReconnect)); })
        .Then([] {
            UI::GenericLoadingScreen::Hide();
            auto* service = Networking::MatchNetworkService::Instance();
            if (!service) return Engine::Promise<void>::Rejected("No match network service to reconnect with");
            return service->ReconnectToLastMatch();
        })
        .Done([done]() mutable { if (done.IsPending()) done.Resolve(); },
              [done](const Engine::Error& error) mutable {
                  // The lobby's scenes are gone: the restart is the way back.
                  const std::string reason = Engine::ErrorMessage(error);
                  Engine::Log::Error(std::string(Prefix) + "Reconnecting failed: " + reason);
                  // A connect time-out has reset with its own pop-up already.
                  if (!Helpers::AppResetManager::ResetRequested())
                      Helpers::AppResetManager::NotifyAndReset(reason, std::string(ResetTitle));
                  // The process-wide slot lets go of the failed offer: a rejected promise kept in
                  // it would be reported as unhandled at exit, after the log is gone.
                  _running = Engine::Promise<void>::Resolved();
                  if (done.IsPending()) done.Reject(error);
              });
    return done;
}

}  // namespace Ruvo::Match
