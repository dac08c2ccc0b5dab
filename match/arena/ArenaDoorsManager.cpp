/*
 * Carries door states from the authority to the client half. The authority's map records which
 * doors are open, and each change goes out as a network event or, in local play, as a direct call.
 * Both routes end in ClientDoorStatus, which moves the arena's door or stores the opening until
 * the client's assets are loaded. ClientInit then replays what was stored, so the arena must be
 * set by that time.
 */
#include "match/arena/ArenaDoorsManager.h"

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaDoor.h"
#include "match/core/MatchService.h"
#include "match/net/schema/ArenaObjectEvents.h"

namespace Ruvo::Match {

void ArenaDoorsManager::Start() {
    if (MatchService::EnvironmentHasClient() && !MatchService::EnvironmentHasAuthority())
        MatchService::ClientRegisterForBasicAssetsLoaded([handle = Engine::Handle<ArenaDoorsManager>(this)] {
            if (auto* manager = handle.Get()) manager->ClientInit();
        });
}

void ArenaDoorsManager::AuthorityDoorOpened(int id) {
    // Being in the map is what marks a door as open; the stored value is always true.
    if (_authorityOpenedDoors.count(id))
        Engine::Log::Error("Door id " + std::to_string(id) + " already opened");
    else
        _authorityOpenedDoors[id] = true;
    AuthoritySendDoorStatus(id, true, nullptr);
}

void ArenaDoorsManager::AuthorityDoorClosed(int id) {
    if (_authorityOpenedDoors.erase(id) == 0)
        Engine::Log::Error("Door id " + std::to_string(id) + " not registered as opened");
    AuthoritySendDoorStatus(id, false, nullptr);
}

void ArenaDoorsManager::AuthoritySendDoorStatus(int id, bool opened, const Engine::Net::Connection* connection) {
    // In local play the client half is in this process: it takes the status directly.
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        ClientDoorStatus(id, opened);
        return;
    }
    if (!_layer) return;
    // A null connection addresses all clients; a given one addresses that player alone.
    auto event = connection ? Net::DoorStatusUpdate::Create(*_layer, *connection) : Net::DoorStatusUpdate::Create(*_layer, Engine::Net::GlobalTarget::AllClients);
    if (!event) return;
    event->SetId(id);
    event->SetIsOpened(opened);
    event.Send(*_layer);
}

void ArenaDoorsManager::AuthoritySendOpenedDoorsToPlayer(const Engine::Net::Connection& connection) {
    // Closed doors need no message, as a client's doors start closed.
    for (const auto& [id, open] : _authorityOpenedDoors) AuthoritySendDoorStatus(id, true, &connection);
}

void ArenaDoorsManager::OnEvent(Net::DoorStatusUpdate& event) { ClientDoorStatus(event.GetId(), event.GetIsOpened()); }

void ArenaDoorsManager::ClientDoorStatus(int id, bool opened) {
    const bool ready = ClientReady ? ClientReady() : true;
    if (!ready) {
        // Only the net result is kept: open 4, open 7, close 4 leaves just 7 to replay.
        if (opened)
            _clientPendingOpenedDoors[id] = true;
        else
            _clientPendingOpenedDoors.erase(id);
        return;
    }
    ArenaDoor* door = _arena ? _arena->GetDoorById(id) : nullptr;
    if (!door) {
        // An id the arena does not have: logged and skipped.
        Engine::Log::Error("ArenaDoorsManager: no door with id " + std::to_string(id));
        return;
    }
    if (opened)
        door->ClientOpenDoor();
    else
        door->ClientCloseDoor();
}

void ArenaDoorsManager::ClientInit() {
    auto pending = std::move(_clientPendingOpenedDoors);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    _clientPendingOpenedDoors.clear();
    for (const auto& [id, open] : pending) {
        ArenaDoor* door = _arena ? _arena->GetDoorById(id) : nullptr;
        if (!door) {
            Engine::Log::Error("ArenaDoorsManager: no door with id " + std::to_string(id));
            continue;
        }
        door->ClientOpenDoor();
    }
}

}  // namespace Ruvo::Match
