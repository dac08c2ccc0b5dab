// Trigger contacts of the collision world: which pairs touch, step after step.
#include <algorithm>

#include "engine/physics/CollisionWorld.h"
#include "engine/physics/detail/Narrowphase.h"

namespace Engine::Physics {

// Gathers the touching pairs into `_newPairs`, sorts them, and compares them with the last
// update's `_pairs`. With old pairs (1,2), (1,3) and new pairs (1,3), (2,4), it emits Exit (1,2),
// Enter (2,4), then Stay for (1,3) and (2,4).
void CollisionWorld::UpdateTriggers(std::vector<TriggerEvent>& events) {
    _newPairs.clear();
    for (uint32_t i = 0; i < _slots.size(); ++i) {
        const Slot& a = _slots[i];
        // Static colliders start no search; moving ones find them as `other`.
        if (!a.alive || !a.desc.enabled || a.desc.isStatic) continue;
        VisitBox(a.body.min, a.body.max, [&](ColliderId other, const Detail::Body& body) {
            if (other.index == i) return;
            const Slot& b = _slots[other.index];
            if (!a.desc.isTrigger && !b.desc.isTrigger) return;
            // A pair of two moving colliders is found from the one added first.
            if (!b.desc.isStatic && b.order < a.order) return;
            // Group 0 means no group, so two ungrouped colliders can still touch.
            if (a.desc.group != 0 && a.desc.group == b.desc.group) return;
            if (!Detail::BodiesTouch(a.body, body)) return;
            ColliderId self{i, a.generation};
            // The earlier collider goes first, so a pair has the same key in every update.
            if (a.order < b.order)
                _newPairs.push_back({a.order, b.order, self, other});
            else
                _newPairs.push_back({b.order, a.order, other, self});
        });
    }
    std::sort(_newPairs.begin(), _newPairs.end());

    // Both lists are sorted: walk them side by side.
    auto emit = [&](TriggerPhase phase, const Pair& p) { events.push_back({phase, p.first, p.second}); };
    size_t o = 0, n = 0;
    while (o < _pairs.size() || n < _newPairs.size()) {
        if (n == _newPairs.size() || (o < _pairs.size() && _pairs[o] < _newPairs[n])) {
            emit(TriggerPhase::Exit, _pairs[o++]);
        } else if (o == _pairs.size() || _newPairs[n] < _pairs[o]) {
            // New pairs are only stepped over here; the second walk emits them, after all Exits.
            ++n;
        } else {
            ++o;
            ++n;
        }
    }
    o = 0;
    for (const Pair& p : _newPairs) {
        while (o < _pairs.size() && _pairs[o] < p) ++o;
        if (o == _pairs.size() || !_pairs[o].SameAs(p)) emit(TriggerPhase::Enter, p);
    }
    for (const Pair& p : _newPairs) emit(TriggerPhase::Stay, p);
    _pairs.swap(_newPairs);
}

// Call this before Remove, which drops the pairs and invalidates the handle. Compacting in place
// keeps `_pairs` sorted, as UpdateTriggers needs.
void CollisionWorld::EndContacts(ColliderId id, std::vector<ColliderId>& others) {
    if (!IsValid(id)) return;
    size_t kept = 0;
    for (size_t i = 0; i < _pairs.size(); ++i) {
        const Pair& p = _pairs[i];
        if (p.first == id)
            others.push_back(p.second);
        else if (p.second == id)
            others.push_back(p.first);
        else
            _pairs[kept++] = p;
    }
    _pairs.resize(kept);
}

}  // namespace Engine::Physics
