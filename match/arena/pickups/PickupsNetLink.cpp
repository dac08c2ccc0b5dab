/*
 * Carries pickup calls across the network by packing their arguments into events on one side and
 * unpacking them on the other. PickupsNetLink fills and sends an event for each call, and sends
 * nothing if the event could not be created. PickupsNetReceiver rebuilds the arguments and calls
 * the bound client logic; until Bind has been called, its handlers drop what arrives. A field
 * added to one side has to be added to the other as well.
 */
#include "match/arena/pickups/PickupsNetLink.h"

#include <cmath>
#include <memory>

#include "match/net/schema/PickupEvents.h"
#include "match/net/schema/ProtocolTokens.h"

namespace Ruvo::Match {

void PickupsNetLink::PickupLayoutCreated(const Engine::Net::Connection* connection, const std::vector<int16_t>& xPositions,
                                         const std::vector<int16_t>& zPositions, Data::PickupType type) {
    // A layout goes to one connection, so without one there is nobody to address and nothing is
    // sent.
    if (!connection) return;
    auto event = Net::PickupLayoutCreated::Create(_layer, *connection);
    if (!event) return;
    event->SetTypeId(static_cast<int32_t>(type));
    event->SetPositions(std::make_shared<::PickupPositionsToken>(xPositions, zPositions));
    event.Send(_layer);
}

void PickupsNetLink::PickupsCreated(const CreatePickupsData& data) {
    auto event = Net::PickupsCreated::Create(_layer, Engine::Net::GlobalTarget::AllClients);
    if (!event) return;
    event->SetPosition(data.Position);
    event->SetRandomSeed(data.RandomSeed);
    event->SetTypeId(static_cast<int32_t>(data.TypeId));
    event->SetSourceId(static_cast<int32_t>(data.SourceId));
    event->SetAmount(data.Amount);
    event->SetInteractibleTime(data.InteractibleTime);
    event->SetAreAutoCollected(data.AreAutoCollected);
    event->SetAutoCollectorId(data.AutoCollector);
    event.Send(_layer);
}

void PickupsNetLink::PickupsCollected(int16_t x, int16_t z, int amount, PlayerEntityRef collectorId, float pickupTime) {
    auto event = Net::PickupsCollected::Create(_layer, Engine::Net::GlobalTarget::AllClients);
    if (!event) return;
    // The cell rides in a position vector with y unused. A float holds every 16-bit integer
    // exactly, so the conversion itself loses nothing.
    event->SetPosition({static_cast<float>(x), 0.0f, static_cast<float>(z)});
    event->SetAmount(amount);
    event->SetCollectorId(collectorId);
    event->SetPickupTime(pickupTime);
    event.Send(_layer);
}

void PickupsNetLink::AutoCollectAllCurrency(const AutoCollectAllCurrencyData& data) {
    auto event = Net::PickupsAutoCollectAllCurrency::Create(_layer, Engine::Net::GlobalTarget::AllClients);
    if (!event) return;
    event->SetCollectorId(data.Collector);
    event->SetCurrencyBefore(data.CurrencyBefore);
    event->SetCurrencyAfter(data.CurrencyAfter);
    event->SetCurrencyWinnerBonus(data.CurrencyWinnerBonus);
    event.Send(_layer);
}

void PickupsNetReceiver::OnEvent(Net::PickupLayoutCreated& event) {
    if (!_client) return;
    auto token = event.GetPositions<::PickupPositionsToken>();
    // An event without its token is handled as two empty lists. The layout call still goes
    // through, so the client can mark its layout as created even with no pickups in it.
    static const std::vector<int16_t> none;
    _client->CreatePickupLayout(token ? token->XPositions : none, token ? token->ZPositions : none,
                                static_cast<Data::PickupType>(event.GetTypeId()));
}

void PickupsNetReceiver::OnEvent(Net::PickupsCreated& event) {
    if (!_client) return;
    CreatePickupsData data;
    data.Position = event.GetPosition();
    data.RandomSeed = event.GetRandomSeed();
    data.TypeId = static_cast<Data::PickupType>(event.GetTypeId());
    data.SourceId = static_cast<PickupSource>(event.GetSourceId());
    data.Amount = event.GetAmount();
    data.InteractibleTime = event.GetInteractibleTime();
    data.AreAutoCollected = event.GetAreAutoCollected();
    data.AutoCollector = event.GetAutoCollectorId();
    // Goes through OnPickupsCreated rather than CreatePickupsNow, so that a burst arriving before
    // the layout is dropped.
    _client->OnPickupsCreated(data);
}

void PickupsNetReceiver::OnEvent(Net::PickupsCollected& event) {
    if (!_client) return;
    // Truncation cuts towards zero on both sides of it: 12.25 gives 12 and -3.75 gives -3.
    const glm::vec3 p = event.GetPosition();
    // The cell travels in whole units: x and z cut to whole numbers.
    _client->PickupsCollected(static_cast<int16_t>(std::trunc(p.x)), static_cast<int16_t>(std::trunc(p.z)),
                              event.GetAmount(), event.GetCollectorId(), event.GetPickupTime());
}

}  // namespace Ruvo::Match
