/*
 * Checks by role who may change control of an entity or queue input on it, then hands the work to
 * the host. Entities and behaviours hold raw pointers to each other in paired lists; adding,
 * removing and both destructors update the two sides together, so either may be destroyed first.
 * Calls into behaviours and the priority callback go through GuardedNetCall.
 */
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
    // Only a client copy tracks which tick packet last set each property; on the server the vector
    // is left empty.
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

namespace {
template <class T>
void EraseOne(std::vector<T*>& list, const T* item) {
    if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}
}  // namespace

IEntityBehaviour::~IEntityBehaviour() {
    // EraseOne rather than RemoveBehaviour: the latter would also erase from _entities, the list
    // being walked here.
    for (NetEntity* entity : _entities) EraseOne(entity->_behaviours, this);
}

NetEntity::~NetEntity() {
    for (IEntityBehaviour* behaviour : _behaviours) EraseOne(behaviour->_entities, this);
}

void NetEntity::AddBehaviour(IEntityBehaviour* behaviour) {
    // Refusing repeats keeps each pair once in both lists, so a single EraseOne per side undoes
    // it.
    if (behaviour == nullptr || HasBehaviour(behaviour)) return;
    _behaviours.push_back(behaviour);
    behaviour->_entities.push_back(this);
}

void NetEntity::RemoveBehaviour(IEntityBehaviour* behaviour) {
    // Only a behaviour still on the list is touched: one that was destroyed has left it.
    auto it = std::find(_behaviours.begin(), _behaviours.end(), behaviour);
    if (it == _behaviours.end()) return;
    _behaviours.erase(it);
    EraseOne(behaviour->_entities, this);
}

bool NetEntity::HasBehaviour(const IEntityBehaviour* behaviour) const {
    return std::find(_behaviours.begin(), _behaviours.end(), behaviour) != _behaviours.end();
}

float NetEntity::StatePriority(Connection& connection, int skipped) const {
    if (!_priority) return static_cast<float>(skipped + 1);
    // Seeded with the default, so a callback that throws still yields a usable value: after 3
    // skipped updates, 4.
    float priority = static_cast<float>(skipped + 1);
    GuardedNetCall("state priority", [&] { priority = _priority(connection, skipped); });
    return priority;
}

void NetEntity::ForEachBehaviour(const char* where, const std::function<void(IEntityBehaviour&)>& fn) {
    // A callback may add or remove behaviours, which would invalidate iterators into _behaviours.
    // One added during the round is first called in the next.
    std::vector<IEntityBehaviour*> round = _behaviours;
    for (IEntityBehaviour* behaviour : round) {
        if (!HasBehaviour(behaviour)) continue;  // taken off (or destroyed) by an earlier one
        GuardedNetCall(where, [&] { fn(*behaviour); });
    }
}

}  // namespace Engine::Net
