/*
 * Routes crate traffic between the authority half, the client half and outside callers. Crate
 * events from a server reach the client half through CratesNetReceiver; in local play LocalLink
 * leads to the same client methods directly, behind a check that throws elsewhere. EnsureHalves
 * makes the halves, and Start as well as the layout and surface mask calls go through it. The
 * range search asks the authority logic when there is one, and otherwise the aiming copies, which
 * follow what the client half shows and drops.
 */
#include "match/arena/crates/ArenaCratesManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaNetLinks.h"
#include "match/arena/NetListenerRegistration.h"
#include "match/core/MatchService.h"
#include "match/net/schema/ArenaObjectEvents.h"

namespace Ruvo::Match {

namespace {
bool AssetsLoaded() { return MatchService::AllClientBasicAssetsLoaded(); }
}  // namespace

// Events that arrive before Bind has set the client are dropped. The asset state is read on
// arrival and handed on, so the client half can tell whether the crate can be shown yet;
// CreatePendingCrates runs once the assets are loaded.
void CratesNetReceiver::OnEvent(Net::ArenaCrateCreated& event) {
    if (!_client) return;
    _client->OnCrateCreated({event.GetId(), event.GetPosition(), event.GetHp(), event.GetHpMax(),
                             static_cast<Data::ArenaCrateType>(event.GetCrateType()), event.GetIsVisible()},
                            AssetsLoaded());
}
void CratesNetReceiver::OnEvent(Net::ArenaCrateHpUpdate& event) {
    if (_client) _client->CrateHpUpdate(event.GetId(), event.GetHp(), AssetsLoaded());
}
void CratesNetReceiver::OnEvent(Net::ArenaCrateDestroyed& event) {
    if (_client) _client->CrateDestroyed(event.GetId(), AssetsLoaded(), event.GetDestroyerId());
}
void CratesNetReceiver::OnEvent(Net::ArenaCrateVisibilityUpdate& event) {
    if (_client) _client->UpdateCrateVisibility(event.GetId(), event.GetIsVisible(), AssetsLoaded());
}

// Local play: the authority half's announcements go straight to the client half.
class ArenaCratesManager::LocalLink : public ICratesClientLink {
public:
    // Holds a plain reference to the manager, which owns this link and so outlives it.
    explicit LocalLink(ArenaCratesManager& manager) : _manager(manager) {}
    // The connection is ignored here and in CrateVisibilityUpdate, because local play has a single
    // client half to tell.
    void CrateCreated(const Engine::Net::Connection*, int id, const glm::vec3& position, int hp, int hpMax,
                      Data::ArenaCrateType type, bool isVisible) override {
        _manager.LocalPlayCreateSingleCrate({id, position, hp, hpMax, type, isVisible});
    }
    void CrateHpUpdate(int id, int hp) override { _manager.LocalPlayCrateHpUpdate(id, hp); }
    void CrateDestroyed(int id, PlayerEntityRef destroyer) override { _manager.LocalPlayCrateDestoryed(id, destroyer); }
    void CrateVisibilityUpdate(const Engine::Net::Connection*, int id, bool isVisible) override {
        _manager.LocalPlayCrateVisibilityUpdate(id, isVisible);
    }

private:
    ArenaCratesManager& _manager;
};

ArenaCratesManager::ArenaCratesManager() = default;
ArenaCratesManager::~ArenaCratesManager() = default;

void ArenaCratesManager::Start() { EnsureHalves(); }

// Start and the entry points that need the authority both call this, so those entry points don't
// depend on Start having run.
void ArenaCratesManager::EnsureHalves() {
    _halves.Ensure([this] { CreateClientHalf(); }, [this] { CreateAuthorityHalf(); });
}

void ArenaCratesManager::CreateClientHalf() {
    _clientLogic = std::make_unique<ArenaCratesManagerClientLogic>();
    // Only a client without an authority half needs aiming copies; in local play the range search
    // reads the real crates. The two hooks keep the copies in step with the crates shown, and they
    // are set before Listen so that the first event already finds them.
    if (MatchService::EnvironmentIsClientOnly()) {
        _clientLogic->CrateShown = [this](const ClientArenaCrate& crate) {
            AddAuthorityCrateForClientAutoaimCalculations(crate.Id, crate.Position);
        };
        _clientLogic->CrateGone = [this](int id) { RemoveAimingCopy(id); };
    }
    // The callback may run after this component is destroyed, so it holds a handle and not this; a
    // dead handle gives null and nothing happens.
    MatchService::ClientRegisterForBasicAssetsLoaded([handle = Engine::Handle<ArenaCratesManager>(this)] {
        if (auto* manager = handle.Get(); manager && manager->_clientLogic) manager->_clientLogic->CreatePendingCrates();
    });
    _halves.Listen<CratesNetReceiver>(GetGameObject(), *_clientLogic, "crate");
}

void ArenaCratesManager::CreateAuthorityHalf() {
    // When the parts can't be made, _authorityLogic stays null, and AuthorityReady then logs each
    // call that needed it.
    if (!_halves.MakeAuthorityParts<LocalLink, CratesNetLink>(ArenaHosts::CratesAuthorityHost, "crates authority host",
                                                              *this, _authorityHost, _link))
        return;
    // The logic works through the host and the link owned here. Both are declared before it in the
    // class, so they are destroyed after it; keep that order.
    _authorityLogic = std::make_unique<ArenaCratesManagerAuthorityLogic>(*_authorityHost, *_link);
    MatchService::AuthorityRegisterForArenaLoaded([handle = Engine::Handle<ArenaCratesManager>(this)] {
        if (auto* manager = handle.Get(); manager && manager->_authorityLogic) manager->_authorityLogic->ArenaLoadedCallback();
    });
}

// Guards the calls that make no sense without the authority half. The name passed in appears in
// the log, so it should match the calling method.
bool ArenaCratesManager::AuthorityReady(const char* operation) const {
    if (_authorityLogic) return true;
    Engine::Log::Error(std::string("[Crates] ") + operation + " without the authority half");
    return false;
}

void ArenaCratesManager::SendInitialCratesLayoutToPlayer(Engine::Net::Connection& connection) {
    EnsureHalves();
    if (AuthorityReady("SendInitialCratesLayoutToPlayer")) _authorityLogic->SendInitialCratesLayoutToPlayer(&connection);
}

void ArenaCratesManager::SendInitialCratesLayoutToLocalClient() {
    EnsureHalves();
    // A null connection stands for the local client.
    if (AuthorityReady("SendInitialCratesLayoutToLocalClient")) _authorityLogic->SendInitialCratesLayoutToPlayer(nullptr);
}

void ArenaCratesManager::AuthoritySetPlayersSurfaceLayerMask() {
    EnsureHalves();
    if (AuthorityReady("AuthoritySetPlayersSurfaceLayerMask")) _authorityLogic->SetPlayersSurfaceLayerMask();
}

// The result replaces whatever was in the list, and the crates stay owned by their game objects,
// so the pointers are for immediate use.
void ArenaCratesManager::GetArenaCratesInRange(glm::vec3 position, float maxDistance, bool forceFiringLOS,
                                               std::vector<IAuthorityArenaCrate*>& out) const {
    out.clear();
    if (_authorityLogic) {
        _authorityLogic->GetArenaCratesInRange(position, maxDistance, forceFiringLOS, out);
        return;
    }
    // The aiming copies hold only their ids: what the client half shows decides (nearest first
    // and in sight when asked, as on the authority).
    for (const auto& handle : _aimingCopies) {
        // A handle is empty when its object has been destroyed elsewhere; such an entry is skipped
        // here and stays in the list until OnDestroy clears it.
        AuthorityArenaCrate* copy = handle.Get();
        if (!copy || !_clientLogic) continue;
        const ClientArenaCrate* shown = _clientLogic->GetCrateById(copy->Id());
        // A crate the client half doesn't know or shows as hidden is left out, so auto-aim can't
        // give away a crate hidden in grass.
        if (shown && shown->IsVisible && glm::distance(copy->Position(), position) <= maxDistance &&
            (!forceFiringLOS || ArenaCratesManagerAuthorityLogic::InFiringSight(position, *copy)))
            out.push_back(copy);
    }
    ArenaCratesManagerAuthorityLogic::SortNearestFirst(out, position);
}

// The body must be on the object for searches and sight checks to meet it. InitializeAimingCopy
// gives the copy its id alone: it has no HP or drop from here, so don't read those from a copy.
void ArenaCratesManager::AddAuthorityCrateForClientAutoaimCalculations(int id, const glm::vec3& position) {
    Engine::GameObject* object = Engine::GameObject::Create("AuthorityArenaCrate");
    object->GetTransform().SetPosition(position);
    AuthorityArenaCrate::AddBody(*object);
    auto* copy = object->AddComponent<AuthorityArenaCrate>();
    copy->InitializeAimingCopy(id);
    _aimingCopies.emplace_back(copy);
}

void ArenaCratesManager::RemoveAimingCopy(int id) {
    // Only live copies can match, so an id whose object is already gone counts as not found.
    const auto it = std::find_if(_aimingCopies.begin(), _aimingCopies.end(), [id](const auto& handle) {
        const AuthorityArenaCrate* copy = handle.Get();
        return copy && copy->Id() == id;
    });
    if (it == _aimingCopies.end()) {
        Engine::Log::Error("Crate was not found in list");
        return;
    }
    // The object is destroyed through the iterator, so this has to come before the erase.
    if (AuthorityArenaCrate* copy = it->Get()) Engine::Destroy(&copy->GetGameObject());
    _aimingCopies.erase(it);
}

// The copies are game objects of their own, not parts of this component's object, so they must be
// destroyed here or they would stay in the scene.
void ArenaCratesManager::OnDestroy() {
    for (const auto& handle : _aimingCopies)
        if (AuthorityArenaCrate* copy = handle.Get()) Engine::Destroy(&copy->GetGameObject());
    _aimingCopies.clear();
    if (_clientLogic) _clientLogic->DestroyModels();
}

void ArenaCratesManager::GetCratesBehindLockedDoors(std::vector<IAuthorityArenaCrate*>& out) const {
    out.clear();
    if (_authorityLogic) _authorityLogic->GetCratesBehindLockedDoors(out);
}

// Without the authority half the answer is 0, the same as for a match without crates.
float ArenaCratesManager::CratesGreatestDistanceFromCenter() const {
    return _authorityLogic ? _authorityLogic->CratesGreatestDistanceFromCenter() : 0.0f;
}

namespace {
// Throws and does not just log, because a local play call elsewhere is a programming error. The
// entry name goes into the message.
void RequireLocalPlay(const char* entry) {
    if (!MatchService::EnvironmentIsAuthorityAndClient()) throw std::logic_error(std::string(entry) + " called outside local play");
}
}  // namespace

void ArenaCratesManager::LocalPlayCreateSingleCrate(const ArenaCratesManagerClientLogic::ClientCreationData& data) {
    RequireLocalPlay("LocalPlayCreateSingleCrate");
    if (_clientLogic) _clientLogic->CreateSingleCrate(data);
}

// The asset state is read at the time of the call, as CratesNetReceiver does for the network
// events.
void ArenaCratesManager::LocalPlayCrateHpUpdate(int id, int hp) {
    RequireLocalPlay("LocalPlayCrateHpUpdate");
    if (_clientLogic) _clientLogic->CrateHpUpdate(id, hp, MatchService::AllClientBasicAssetsLoaded());
}

void ArenaCratesManager::LocalPlayCrateDestoryed(int id, unsigned int destroyerEntity) {
    RequireLocalPlay("LocalPlayCrateDestoryed");
    if (_clientLogic) _clientLogic->CrateDestroyed(id, MatchService::AllClientBasicAssetsLoaded(), destroyerEntity);
}

void ArenaCratesManager::LocalPlayCrateVisibilityUpdate(int id, bool isVisible) {
    RequireLocalPlay("LocalPlayCrateVisibilityUpdate");
    if (_clientLogic) _clientLogic->UpdateCrateVisibility(id, isVisible, MatchService::AllClientBasicAssetsLoaded());
}

}  // namespace Ruvo::Match
