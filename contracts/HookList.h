#pragma once
// A class-wide list of argument-less listeners for the notifications a neighbour raises
// (C#-event style): Add returns an id, Remove drops it, Raise calls a snapshot in order.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Contracts {

class HookList {
public:
    uint64_t Add(std::function<void()> fn) {
        _items.emplace_back(++_nextId, std::move(fn));
        return _nextId;
    }
    void Remove(uint64_t id) {
        for (auto it = _items.begin(); it != _items.end(); ++it)
            if (it->first == id) {
                _items.erase(it);
                return;
            }
    }
    void Raise() const {
        const auto snapshot = _items;
        for (const auto& [id, fn] : snapshot) fn();
    }
    size_t Count() const { return _items.size(); }
    void Clear() { _items.clear(); }

private:
    uint64_t _nextId = 0;
    std::vector<std::pair<uint64_t, std::function<void()>>> _items;
};

}  // namespace Contracts
