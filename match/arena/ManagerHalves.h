#pragma once
// The set-up every arena manager with two halves shares: the halves are made once, by
// environment (the client half where the match is shown, then the authority half where it is
// simulated); on a client-only process the client half's receiver listens on the match layer
// (local play's client half is called directly); the authority half gets its host from the
// installed factory and its link: straight into its own client half in local play, the
// network layer's events otherwise. Every missing part is logged under the manager's name.
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/NetListenerRegistration.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

class ManagerHalves {
public:
    // `who`: the log prefix and the manager's name, e.g. "[Crates] ArenaCratesManager".
    explicit ManagerHalves(std::string who) : _who(std::move(who)) {}

    bool Made() const { return _made; }

    // Runs `makeClient` where the environment has a client and then `makeAuthority` where it
    // has authority; once per manager.
    template <class MakeClient, class MakeAuthority>
    void Ensure(MakeClient&& makeClient, MakeAuthority&& makeAuthority) {
        if (_made) return;
        _made = true;
        if (MatchService::EnvironmentHasClient()) makeClient();
        if (MatchService::EnvironmentHasAuthority()) makeAuthority();
    }

    // On a client-only process: a `Receiver` on `owner`, bound to the client half, listening on
    // the match layer until `owner` goes (`events` names what is lost without a layer).
    template <class Receiver, class ClientLogic>
    void Listen(Engine::GameObject& owner, ClientLogic& client, const char* events) {
        if (!MatchService::EnvironmentIsClientOnly()) return;
        Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
        if (!layer) {
            Engine::Log::Error(_who + ": no network layer; the client receives no " + events + " events");
            return;
        }
        auto* receiver = owner.AddComponent<Receiver>();
        receiver->Bind(client);
        owner.AddComponent<NetListenerRegistration>()->Register(*layer, *receiver);
    }

    // The authority half's host (`hostName` names it in the log) and link; false, with the
    // fault logged and nothing kept, without the host or, outside local play, without a layer.
    template <class LocalLink, class NetLink, class Host, class Link, class Owner>
    bool MakeAuthorityParts(const ArenaHosts::Factory<Host>& factory, const char* hostName, Owner& owner,
                            std::unique_ptr<Host>& host, std::unique_ptr<Link>& link) {
        if (!(host = ArenaHosts::Make(factory))) {
            Engine::Log::Error(_who + ": no " + hostName + " installed; the authority half is left out");
            return false;
        }
        if (MatchService::EnvironmentIsAuthorityAndClient()) {
            link = std::make_unique<LocalLink>(owner);
            return true;
        }
        Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
        if (!layer) {
            Engine::Log::Error(_who + ": no network layer; the authority half is left out");
            host.reset();
            return false;
        }
        link = std::make_unique<NetLink>(*layer);
        return true;
    }

private:
    std::string _who;
    bool _made = false;
};

}  // namespace Ruvo::Match
