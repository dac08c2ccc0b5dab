#pragma once
// A client's record of the attack ids it has heard of: the attacks it shows (kept),
// the ids it chose not to show (ignored; their bounces and end are dropped) and the
// bounces that arrived before their attack. Attack ids wrap on the wire, so an id
// comes back after 10000 attacks: a creation for an id always starts afresh (any
// ignore entry for it is cleared), and a second attack kept under an id that still
// has one waits behind it instead of replacing it.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace Ruvo::Match::Net {

template <class AttackT>
class ClientAttackIds {
public:
    struct PendingBounce {
        int32_t id = 0;
        glm::vec3 bouncePosition{0.0f};
        glm::vec3 aimPosition{0.0f};
        int32_t bounceCount = 0;
    };

    // AttackCreated for an attack this client does not show.
    void Ignore(int32_t id) {
        _ignored.insert(id);
        DropPending(id);
    }
    // AttackCreated for an attack it shows. Returns the bounces that arrived earlier
    // for this id, from the last to the first, and forgets them.
    std::vector<PendingBounce> Keep(int32_t id, AttackT attack) {
        _ignored.erase(id);
        _kept[id].push_back(std::move(attack));
        return TakePending(id);
    }
    bool IsIgnored(int32_t id) const { return _ignored.count(id) != 0; }
    // The attack kept longest under `id`, or null.
    AttackT* Find(int32_t id) {
        auto it = _kept.find(id);
        return it == _kept.end() || it->second.empty() ? nullptr : &it->second.front();
    }
    // AttackBounced for an id that is neither kept nor ignored.
    void AddPending(PendingBounce bounce) { _pending.push_back(bounce); }
    // AttackEnded: the attack kept longest under `id`, now forgotten; none when the id
    // is unknown. An ignored id's entry ends with its attack.
    std::optional<AttackT> End(int32_t id) {
        if (_ignored.erase(id) != 0) return std::nullopt;
        auto it = _kept.find(id);
        if (it == _kept.end() || it->second.empty()) return std::nullopt;
        AttackT attack = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty()) _kept.erase(it);
        return attack;
    }
    size_t KeptCount() const {
        size_t n = 0;
        for (const auto& [id, attacks] : _kept) n += attacks.size();
        return n;
    }
    size_t PendingCount() const { return _pending.size(); }
    void Clear() {
        _kept.clear();
        _ignored.clear();
        _pending.clear();
    }

private:
    std::vector<PendingBounce> TakePending(int32_t id) {
        std::vector<PendingBounce> taken;
        for (size_t i = _pending.size(); i-- > 0;) {
            if (_pending[i].id != id) continue;
            taken.push_back(_pending[i]);
            _pending.erase(_pending.begin() + static_cast<long>(i));
        }
        return taken;
    }
    void DropPending(int32_t id) { TakePending(id); }

    std::map<int32_t, std::deque<AttackT>> _kept;
    std::set<int32_t> _ignored;
    std::vector<PendingBounce> _pending;
};

}  // namespace Ruvo::Match::Net
