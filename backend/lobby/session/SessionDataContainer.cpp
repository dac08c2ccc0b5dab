/*
 * Keeps a session attribute's local edit apart from the value in flight and the confirmed one. A
 * name moves from _transaction to _staged when it is sent, then to _data on commit. Edits made
 * while a send is open land in _transaction, so committing cannot overwrite them.
 */
#include "backend/lobby/session/SessionDataContainer.h"

#include <algorithm>

namespace Harlo::Quindle::Lobby::Session {

const std::string* SessionDataContainer::Find(const Map& map, const std::string& key) {
    for (const auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}

// Overwriting in place keeps the name's original position and one entry per name, which lets Find
// stop at its first match.
void SessionDataContainer::Put(Map& map, const std::string& key, const std::string& value) {
    for (auto& [k, v] : map)
        if (k == key) {
            v = value;
            return;
        }
    map.emplace_back(key, value);
}

std::optional<std::string> SessionDataContainer::Get(const std::string& key) const {
    for (const Map* map : {&_transaction, &_staged, &_data})
        if (const std::string* v = Find(*map, key)) return *v;
    return std::nullopt;
}

void SessionDataContainer::Set(const std::string& key, const std::string& value) { Put(_transaction, key, value); }

void SessionDataContainer::SetForce(const std::string& key, const std::string& value) { Put(_data, key, value); }

std::vector<std::pair<std::string, std::string>> SessionDataContainer::GetPendingTransactionAndStage() {
    Map pending;
    pending.swap(_transaction);
    // Merges into values already staged: with a=1 staged and a=2 pending, _staged ends with a=2.
    for (const auto& [k, v] : pending) Put(_staged, k, v);
    return pending;
}

void SessionDataContainer::CommitStaged() {
    for (const auto& [k, v] : _staged) Put(_data, k, v);
    _staged.clear();
}

void SessionDataContainer::ClearAll() {
    _data.clear();
    _transaction.clear();
    _staged.clear();
}

std::vector<SessionAttr> SessionDataContainer::GetAllAsList() const {
    std::vector<SessionAttr> out;
    // Newest map first, so a repeated name keeps the value Get would return.
    for (const Map* map : {&_transaction, &_staged, &_data})
        for (const auto& [k, v] : *map)
            if (std::none_of(out.begin(), out.end(), [&](const SessionAttr& a) { return a.name == k; }))
                out.push_back({k, v});
    return out;
}

}  // namespace Harlo::Quindle::Lobby::Session
