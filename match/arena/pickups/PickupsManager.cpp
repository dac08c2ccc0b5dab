/*
 * Fronts the pickups of a match with two halves: the authority logic, which creates and tracks
 * them, and the client logic, which receives the announcements. EnsureHalves builds the halves,
 * and the authority operations call it first, so they also work before Start. Announcements leave
 * the authority through a link; LocalLink leads them back into this manager, whose LocalPlay
 * methods pass them to the client logic. Either half may be absent, so the pointers are checked
 * before use.
 */
#include "match/arena/pickups/PickupsManager.h"

#include <string>

#include "contracts/bots/BotContracts.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/NetListenerRegistration.h"
#include "match/arena/pickups/PickupsNetLink.h"
#include "match/core/MatchService.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

// Local play: the authority half hands its announcements straight to the client half.
class PickupsManager::LocalLink : public IPickupsClientLink {
public:
    // Holds only a reference, so the manager must outlive the link.
    explicit LocalLink(PickupsManager& manager) : _manager(manager) {}
    // The connection goes unused, since the layout is for the client half in this same process.
    void PickupLayoutCreated(const Engine::Net::Connection*, const std::vector<int16_t>& xs,
                             const std::vector<int16_t>& zs, Data::PickupType type) override {
        _manager.LocalPlayPickupLayoutCreated(xs, zs, type);
    }
    void PickupsCreated(const CreatePickupsData& data) override { _manager.LocalPlayPickupsCreated(data); }
    void PickupsCollected(int16_t x, int16_t z, int amount, PlayerEntityRef collector, float time) override {
        _manager.LocalPlayPickupsCollected(x, z, amount, collector, time);
    }
    // The end-of-match currency show is the presentation's; headless there is nothing to do.
    void AutoCollectAllCurrency(const AutoCollectAllCurrencyData&) override {}

private:
    PickupsManager& _manager;
};

PickupsManager::PickupsManager() = default;
PickupsManager::~PickupsManager() = default;

void PickupsManager::Start() { EnsureHalves(); }

// Hands over both creators and leaves it to Ensure which of them run. It is called again on each
// authority operation, so it has to tolerate repeated calls.
void PickupsManager::EnsureHalves() {
    _halves.Ensure([this] { CreateClientHalf(); }, [this] { CreateAuthorityHalf(); });
}

void PickupsManager::CreateClientHalf() {
    // The assignment inside the condition is intended: the host is stored and tested in one go.
    // Without it _clientLogic stays null and the LocalPlay methods drop what they are given.
    if (!(_clientHost = ArenaHosts::Make(ArenaHosts::PickupsClientHost))) {
        Engine::Log::Error("[Pickups] PickupsManager: no pickups client host installed; the client half is left out");
        return;
    }
    _clientLogic = std::make_unique<PickupsManagerClientLogic>(*_clientHost, _behavioursData);
    // The callback may run after the manager is gone, so it captures a handle instead of this and
    // checks both the manager and its logic when it runs.
    MatchService::ClientRegisterForBasicAssetsLoaded([handle = Engine::Handle<PickupsManager>(this)] {
        if (auto* manager = handle.Get(); manager && manager->_clientLogic) manager->_clientLogic->MatchBasicAssetsLoaded();
    });
    // The receiver is given the logic by reference, so this must come after _clientLogic is made.
    _halves.Listen<PickupsNetReceiver>(GetGameObject(), *_clientLogic, "pickup");
}

void PickupsManager::CreateAuthorityHalf() {
    // Fills _authorityHost and _link, which the logic below dereferences. On failure
    // _authorityLogic stays null, and later authority operations log an error through
    // AuthorityReady and do nothing.
    if (!_halves.MakeAuthorityParts<LocalLink, PickupsNetLink>(ArenaHosts::PickupsAuthorityHost, "pickups authority host",
                                                               *this, _authorityHost, _link))
        return;
    PickupsManagerAuthorityLogic::Settings settings;
    settings.DropRuvoCoinsPickupsData = _dropRuvoCoinsPickupsData;
    settings.DropDiamondsPickupsData = _dropDiamondsPickupsData;
    settings.BehavioursData = _behavioursData;
    // Assignment lets the last entry of a type win here, whereas emplace below never replaces one.
    // A type found both in _pickupsData and in a drop list therefore keeps its _pickupsData
    // record, and the coin list comes before the diamond list.
    for (const auto& data : _pickupsData) settings.PickupsData[data.Type] = data;
    for (const auto* list : {&_dropRuvoCoinsPickupsData, &_dropDiamondsPickupsData})
        for (const auto& data : *list) settings.PickupsData.emplace(data.Type, data);
    // The settings are moved into the logic, so they must be complete by now and not be read
    // afterwards.
    _authorityLogic = std::make_unique<PickupsManagerAuthorityLogic>(*_authorityHost, *_link, std::move(settings),
                                                                     ArenaHosts::SeedFor(DRAW_SEED_CONSTANT));
    // The bots follow where pickups appear and which are taken.
    _authorityLogic->AuthorityPickupsCreatedAtPosition = [](glm::vec3 position) {
        BotHooks::AuthorityPickupsCreatedAtPosition(position);
    };
    _authorityLogic->AuthorityPickupCollected = [](AuthorityPickup& pickup) { BotHooks::AuthorityPickupCollected(pickup); };
    // Uses a handle for the same reason as the client half. The clock is read when the arena has
    // loaded, not at registration.
    MatchService::AuthorityRegisterForArenaLoaded([handle = Engine::Handle<PickupsManager>(this)] {
        if (auto* manager = handle.Get(); manager && manager->_authorityLogic)
            manager->_authorityLogic->ArenaLoadedCallback(MatchClock::Now());
    });
}

// Does not build the halves itself; until the authority half exists, a frame does nothing.
void PickupsManager::Update() {
    if (_authorityLogic) _authorityLogic->Update(MatchClock::Now());
}

// Guards the authority operations: on false the caller must return, because _authorityLogic is
// null. The operation name only serves the log line.
bool PickupsManager::AuthorityReady(const char* operation) const {
    if (_authorityLogic) return true;
    Engine::Log::Error(std::string("[Pickups] ") + operation + " without the authority half");
    return false;
}

void PickupsManager::AuthoritySendLayoutToPlayer(Engine::Net::Connection& connection) {
    EnsureHalves();
    if (AuthorityReady("AuthoritySendLayoutToPlayer")) _authorityLogic->SendLayoutToPlayer(&connection);
}

void PickupsManager::AuthoritySendLayoutToLocalClient() {
    EnsureHalves();
    // The null connection stands for the local client, in contrast to AuthoritySendLayoutToPlayer,
    // which passes a real one.
    if (AuthorityReady("AuthoritySendLayoutToLocalClient")) _authorityLogic->SendLayoutToPlayer(nullptr);
}

void PickupsManager::AuthorityGeneratePickups() {
    EnsureHalves();
    if (AuthorityReady("AuthorityGeneratePickups")) _authorityLogic->GeneratePickups(MatchClock::Now());
}

void PickupsManager::CollectAllCurrencyPickupsByPlayer(IPlayer* player) {
    EnsureHalves();
    if (!AuthorityReady("CollectAllCurrencyPickupsByPlayer")) return;
    // The collector ends up null for a null player, when no conversion function is installed, or
    // when the player has no arena view. The last two are logged, and in all three cases the call
    // below still goes ahead with null.
    IBotPlayer* collector = player && ArenaHosts::ArenaPlayerOfMatchPlayer ? ArenaHosts::ArenaPlayerOfMatchPlayer(player) : nullptr;
    if (player && !collector) Engine::Log::Error("[Pickups] CollectAllCurrencyPickupsByPlayer: the player has no arena view");
    _authorityLogic->CollectAllCurrencyPickupsByPlayer(collector);
}

void PickupsManager::AuthorityCreateMultiplePickups(int pickupType, int source, const glm::vec3& position, int amount) {
    EnsureHalves();
    if (!AuthorityReady("AuthorityCreateMultiplePickups")) return;
    // The plain ints are cast without a range check, so callers must pass values of PickupType and
    // PickupSource. The burst has team -1 and no collector.
    _authorityLogic->CreateMultiplePickups(PickupBurstRequest{static_cast<Data::PickupType>(pickupType),
                                                              static_cast<PickupSource>(source), amount, position, -1,
                                                              nullptr});
}

void PickupsManager::AuthorityCreatePlayerDrop(PlayerDrop drop, int amount, const glm::vec3& position,
                                               Player* collectingPlayer) {
    EnsureHalves();
    // Readiness is tested first, so a missing authority half is logged even for an amount of 0,
    // while an amount of 0 or less is otherwise dropped silently.
    if (!AuthorityReady("AuthorityCreatePlayerDrop") || amount <= 0) return;
    CreateDrop(PickupSource::Player, drop, amount, position,
               collectingPlayer ? _authorityHost->AsArenaPlayer(collectingPlayer) : nullptr);
}

void PickupsManager::AuthorityCreateBaseDrop(PlayerDrop drop, int amount, const glm::vec3& position,
                                             IPlayer* collectingPlayer) {
    EnsureHalves();
    if (!AuthorityReady("AuthorityCreateBaseDrop") || amount <= 0) return;
    // An IPlayer goes through the installed conversion function, where AuthorityCreatePlayerDrop
    // asks the authority host about a Player. If no arena player comes out, the drop is still
    // made, just without a collector.
    IBotPlayer* collector = collectingPlayer && ArenaHosts::ArenaPlayerOfMatchPlayer
                                ? ArenaHosts::ArenaPlayerOfMatchPlayer(collectingPlayer)
                                : nullptr;
    CreateDrop(PickupSource::Base, drop, amount, position, collector);
}

// Shared end of both drop methods. It dereferences the authority logic and host unchecked, so
// callers must have passed AuthorityReady first.
void PickupsManager::CreateDrop(PickupSource source, PlayerDrop drop, int amount, const glm::vec3& position,
                                IBotPlayer* collector) {
    auto burst = [&](Data::PickupType type, int count) {
        _authorityLogic->CreateMultiplePickups(PickupBurstRequest{type, source, count, position, -1, collector});
    };
    // The tournament flag comes from the authority host and is passed on, so the type lookup does
    // not have to ask the match service.
    const bool tournament = _authorityHost->IsTournament();
    switch (drop) {
        case PlayerDrop::DefaultCurrencyCoins:
            // Here the amount is a number of pickups: 7 gives seven pickups of worth 1.
            burst(Data::PickupTypes::GetCurrencyPickupTypeByValue(1, tournament), amount);
            break;
        case PlayerDrop::CurrencyTotal:
            // Here the amount is a value, split into one burst per type: 7 can become one 5 and
            // one 2 if the denominations allow it.
            for (const auto& [type, count] : _authorityLogic->GetCurrencyTypeDistribution(amount)) burst(type, count);
            break;
        case PlayerDrop::HpAndDamage1:
            burst(Data::PickupType::HpAndDamage1, amount);
            break;
        case PlayerDrop::Key1:
            burst(Data::PickupType::Key1, amount);
            break;
    }
}

// This getter and the two below give 0 while there is no authority host, which is not the same as
// the default limit of 300 in CurrencySettings. They neither build the halves nor log.
int PickupsManager::MaxPerPlayer() const {
    return _authorityHost ? _authorityHost->GetCurrencySettings().MaxPerPlayer : 0;
}
int PickupsManager::MaxToDropWhenKilled() const {
    return _authorityHost ? _authorityHost->GetCurrencySettings().MaxToDropWhenKilled : 0;
}
int PickupsManager::FixedDropWhenKilled() const {
    return _authorityHost ? _authorityHost->GetCurrencySettings().FixedDropWhenKilled : 0;
}

int PickupsManager::GetPickupsInRange(std::span<IAuthorityPickup*> result, glm::vec3 position, int maxDistance,
                                      uint32_t surfaceArea) const {
    // Without the authority half the span is left untouched, so callers may read only as many
    // entries as the returned count.
    return _authorityLogic ? _authorityLogic->GetPickupsInRange(result, position, maxDistance, surfaceArea) : 0;
}

void PickupsManager::LocalPlayPickupLayoutCreated(const std::vector<int16_t>& xs, const std::vector<int16_t>& zs,
                                                  Data::PickupType type) {
    // Without a client half the announcement is dropped without a log line, as in the two methods
    // below; CreateClientHalf has already reported a missing host.
    if (_clientLogic) _clientLogic->CreatePickupLayout(xs, zs, type);
}

void PickupsManager::LocalPlayPickupsCollected(int16_t x, int16_t z, int amount, PlayerEntityRef collector,
                                               float pickupTime) {
    if (_clientLogic) _clientLogic->PickupsCollected(x, z, amount, collector, pickupTime);
}

void PickupsManager::LocalPlayPickupsCreated(const CreatePickupsData& data) {
    if (_clientLogic) _clientLogic->LocalPlayPickupsCreated(data);
}

}  // namespace Ruvo::Match
