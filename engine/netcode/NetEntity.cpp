#include "engine/netcode/NetEntity.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/netcode/ListenerSet.h"

namespace Engine::Net {

NetEntity::NetEntity(EntityId id, uint16_t templateId, const StateSchema& schema, IEntityHost& host, bool isOwner,
                     const IEntityLookup* lookup)
    : _id(id), _templateId(templateId), _state(schema), _host(&host), _isOwner(isOwner) {
    _state.SetEntityLookup(lookup);
    _state.SetReplicating(isOwner);
    if (!isOwner) _client.propertyPacket.assign(schema.properties.size(), 0);
}

void NetEntity::AssignControl(Connection& connection) {
    if (!_isOwner) throw std::logic_error("Netcode: only the server assigns control of an entity");
    _host->SetController(*this, &connection);
}

void NetEntity::RevokeControl() {
    if (!_isOwner) throw std::logic_error("Netcode: only the server revokes control of an entity");
    _host->SetController(*this, nullptr);
}

void NetEntity::QueueInput(CommandPtr command) {
    if (command == nullptr) throw std::invalid_argument("Netcode: QueueInput needs a command");
    if (_isOwner || !_client.hasControl)
        throw std::logic_error("Netcode: only the controlling client queues commands on an entity");
    _host->QueueInput(*this, std::move(command));
}

void NetEntity::AddBehaviour(IEntityBehaviour* behaviour) {
    if (behaviour != nullptr && std::find(_behaviours.begin(), _behaviours.end(), behaviour) == _behaviours.end())
        _behaviours.push_back(behaviour);
}

void NetEntity::RemoveBehaviour(IEntityBehaviour* behaviour) {
    _behaviours.erase(std::remove(_behaviours.begin(), _behaviours.end(), behaviour), _behaviours.end());
}

float NetEntity::StatePriority(Connection& connection, int skipped) const {
    if (!_priority) return static_cast<float>(skipped + 1);
    float priority = static_cast<float>(skipped + 1);
    GuardedNetCall("state priority", [&] { priority = _priority(connection, skipped); });
    return priority;
}

void NetEntity::ForEachBehaviour(const char* where, const std::function<void(IEntityBehaviour&)>& fn) {
    std::vector<IEntityBehaviour*> round = _behaviours;
    for (IEntityBehaviour* behaviour : round) {
        if (std::find(_behaviours.begin(), _behaviours.end(), behaviour) == _behaviours.end()) continue;
        GuardedNetCall(where, [&] { fn(*behaviour); });
    }
}

}  // namespace Engine::Net
