#pragma once
// The pickup events on the match network: the authority half's sender (reliable, ordered;
// bursts and collections to all clients, a layout to one connection) and the client's
// receiver, which hands every event to the client half.
#include "match/arena/pickups/PickupsManagerClientLogic.h"
#include "match/arena/pickups/PickupsPorts.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class PickupsNetLink : public IPickupsClientLink {
public:
    explicit PickupsNetLink(Engine::Net::NetworkLayer& layer) : _layer(layer) {}
    void PickupLayoutCreated(const Engine::Net::Connection* connection, const std::vector<int16_t>& xPositions,
                             const std::vector<int16_t>& zPositions, Data::PickupType type) override;
    void PickupsCreated(const CreatePickupsData& data) override;
    void PickupsCollected(int16_t x, int16_t z, int amount, PlayerEntityRef collectorId, float pickupTime) override;
    void AutoCollectAllCurrency(const AutoCollectAllCurrencyData& data) override;

private:
    Engine::Net::NetworkLayer& _layer;
};

// Registered with the client's layer; events raised by anyone but the server are ignored.
class PickupsNetReceiver : public Net::GlobalEventListener {
public:
    void Bind(PickupsManagerClientLogic& client) { _client = &client; }
    void OnEvent(Net::PickupLayoutCreated& event) override;
    void OnEvent(Net::PickupsCreated& event) override;
    void OnEvent(Net::PickupsCollected& event) override;

private:
    PickupsManagerClientLogic* _client = nullptr;
};

}  // namespace Ruvo::Match
