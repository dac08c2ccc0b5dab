#pragma once
// The match's crates: one component holding the authority half where the match is simulated
// and the client half where it is shown (both in local play, where the authority calls the
// client half directly). It answers the processors' and the bots' questions; without the half
// a question needs, it logs and answers nothing.
#include <memory>
#include <vector>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/arena/IArenaManagers.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "match/arena/ManagerHalves.h"
#include "match/arena/crates/ArenaCratesManagerAuthorityLogic.h"
#include "match/arena/crates/ArenaCratesManagerClientLogic.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Ruvo::Match {

// The four crate events to the client half (events from anyone but the server are refused by
// the schema).
class CratesNetReceiver : public Net::GlobalEventListener {
public:
    void Bind(ArenaCratesManagerClientLogic& client) { _client = &client; }
    using Net::GlobalEventListener::OnEvent;
    void OnEvent(Net::ArenaCrateCreated& event) override;
    void OnEvent(Net::ArenaCrateHpUpdate& event) override;
    void OnEvent(Net::ArenaCrateDestroyed& event) override;
    void OnEvent(Net::ArenaCrateVisibilityUpdate& event) override;

private:
    ArenaCratesManagerClientLogic* _client = nullptr;
};

class ArenaCratesManager : public Engine::Component,
                           public IArenaCratesManager,
                           public IArenaCratesManagerAuthorityLogic {
public:
    ArenaCratesManager();
    ~ArenaCratesManager() override;

    void EnsureHalves();
    ArenaCratesManagerAuthorityLogic* AuthorityLogic() { return _authorityLogic.get(); }
    ArenaCratesManagerClientLogic* ClientLogic() { return _clientLogic.get(); }

    // ---- IArenaCratesManager
    void SendInitialCratesLayoutToPlayer(Engine::Net::Connection& connection) override;
    void SendInitialCratesLayoutToLocalClient() override;
    void AuthoritySetPlayersSurfaceLayerMask() override;

    // ---- IArenaCratesManagerAuthorityLogic (the bots)
    void GetArenaCratesInRange(glm::vec3 position, float maxDistance, bool forceFiringLOS,
                               std::vector<IAuthorityArenaCrate*>& out) const override;
    void GetCratesBehindLockedDoors(std::vector<IAuthorityArenaCrate*>& out) const override;
    float CratesGreatestDistanceFromCenter() const override;

    // ---- a client connected to a remote server: a bare aiming copy of each crate shown (its
    // id and its body on the crates layer), so that the client's own crate searches (auto-aim)
    // find the crates; the searches take visibility from the client half.
    void AddAuthorityCrateForClientAutoaimCalculations(int id, const glm::vec3& position);
    // Destroys the copy; an id without one logs "Crate was not found in list".
    void RemoveAimingCopy(int id);
    size_t AimingCopyCount() const { return _aimingCopies.size(); }

    // ---- local play entry points; each throws outside local play
    void LocalPlayCreateSingleCrate(const ArenaCratesManagerClientLogic::ClientCreationData& data);
    void LocalPlayCrateHpUpdate(int id, int hp);
    void LocalPlayCrateDestoryed(int id, unsigned int destroyerEntity = 0);
    void LocalPlayCrateVisibilityUpdate(int id, bool isVisible);

    void Start() override;
    void OnDestroy() override;

private:
    class LocalLink;
    bool AuthorityReady(const char* operation) const;
    void CreateAuthorityHalf();
    void CreateClientHalf();

    ManagerHalves _halves{"[Crates] ArenaCratesManager"};
    std::unique_ptr<ICratesAuthorityHost> _authorityHost;
    std::unique_ptr<ICratesClientLink> _link;
    std::unique_ptr<ArenaCratesManagerAuthorityLogic> _authorityLogic;
    std::unique_ptr<ArenaCratesManagerClientLogic> _clientLogic;
    std::vector<Engine::Handle<AuthorityArenaCrate>> _aimingCopies;  // in creation order
};

}  // namespace Ruvo::Match
