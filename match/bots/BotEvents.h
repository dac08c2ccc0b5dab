#pragma once
// The match notifications the bots' nodes follow, raised through BotHooks by their owners.
// Subscribers are called in subscription order; a node removes itself when it is destroyed,
// so a destroyed brain leaves no subscription behind.
#include <functional>
#include <vector>

#include "contracts/bots/BotContracts.h"

namespace Ruvo::Match::Bots {

template <class... A>
class BotEventList {
public:
    int Add(std::function<void(A...)> f) {
        _entries.push_back({++_next, std::move(f)});
        return _next;
    }
    void Remove(int token) {
        for (auto& e : _entries)
            if (e.token == token) e.token = 0;
        if (_raising == 0) Compact();
    }
    void Raise(A... args) {
        ++_raising;
        for (size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].token != 0) _entries[i].f(args...);
        if (--_raising == 0) Compact();
    }
    size_t Count() const { return _entries.size(); }
    void Clear() { _entries.clear(); }

private:
    void Compact() { std::erase_if(_entries, [](const auto& e) { return e.token == 0; }); }
    struct Entry {
        int token;
        std::function<void(A...)> f;
    };
    std::vector<Entry> _entries;
    int _next = 0;
    int _raising = 0;
};

struct BotEvents {
    static inline BotEventList<const BotAttackEventData&> AttackCreated;
    static inline BotEventList<glm::vec3> PickupsCreatedAtPosition;
    static inline BotEventList<IAIWeightEntity&> PickupCollected;
    static inline BotEventList<IAIWeightEntity&> LootDestroyed;
};

// A subscription that ends with its owner.
template <class... A>
class BotSubscription {
public:
    BotSubscription() = default;
    BotSubscription(const BotSubscription&) = delete;
    BotSubscription& operator=(const BotSubscription&) = delete;
    ~BotSubscription() { Reset(); }
    void Set(BotEventList<A...>& list, std::function<void(A...)> f) {
        Reset();
        _list = &list;
        _token = list.Add(std::move(f));
    }
    void Reset() {
        if (_list) _list->Remove(_token);
        _list = nullptr;
    }
    bool Active() const { return _list != nullptr; }

private:
    BotEventList<A...>* _list = nullptr;
    int _token = 0;
};

}  // namespace Ruvo::Match::Bots
