#pragma once
// The bookkeeping of an object pool: idle instances first-in first-out, instances out on loan,
// and the rules that keep one instance from ever being handed to two users:
//  - an instance is idle or borrowed, never both, and never twice;
//  - instances that have died (their `alive` test fails) are dropped, from the idle queue when
//    it is walked and from the loan set on demand, so they stop counting against a size limit;
//  - a new instance that compares equal to a dead one still on the books (a reused address)
//    replaces it.
// Every operation but the twin purge and the dead sweep is constant time.
#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

namespace Korvel::Util {

template <class T>
class PoolLedger {
public:
    size_t IdleCount() const { return _idleQueue.size(); }
    size_t BorrowedCount() const { return _borrowed.size(); }
    size_t Size() const { return _idleQueue.size() + _borrowed.size(); }
    bool IsIdle(const T& instance) const { return _idle.count(instance) > 0; }
    bool IsBorrowed(const T& instance) const { return _borrowed.count(instance) > 0; }

    // Takes the oldest idle instance that passes `alive`; dead ones met on the way are handed
    // to `dropped` and forgotten.
    template <class Alive, class Dropped>
    std::optional<T> TakeIdle(Alive&& alive, Dropped&& dropped) {
        while (!_idleQueue.empty()) {
            T candidate = _idleQueue.front();
            _idleQueue.pop_front();
            _idle.erase(candidate);
            if (alive(candidate)) return candidate;
            dropped(candidate);
        }
        return std::nullopt;
    }

    // Books a freshly made instance: a stale twin of it (a dead instance with the same
    // identity) leaves the books first.
    void Adopt(const T& instance) {
        if (_idle.erase(instance)) _idleQueue.erase(std::find(_idleQueue.begin(), _idleQueue.end(), instance));
        _borrowed.erase(instance);
    }

    void AddIdle(const T& instance) {
        _idleQueue.push_back(instance);
        _idle.insert(instance);
    }
    void AddBorrowed(const T& instance) { _borrowed.insert(instance); }
    bool RemoveBorrowed(const T& instance) { return _borrowed.erase(instance) > 0; }

    // Forgets every borrowed instance that fails `alive`, handing each to `dropped`. Returns
    // how many went.
    template <class Alive, class Dropped>
    size_t DropDeadBorrowed(Alive&& alive, Dropped&& dropped) {
        std::vector<T> dead;
        for (const T& instance : _borrowed)
            if (!alive(instance)) dead.push_back(instance);
        for (const T& instance : dead) {
            _borrowed.erase(instance);
            dropped(instance);
        }
        return dead.size();
    }

    std::vector<T> Idle() const { return std::vector<T>(_idleQueue.begin(), _idleQueue.end()); }
    std::vector<T> Borrowed() const { return std::vector<T>(_borrowed.begin(), _borrowed.end()); }

    void Clear() {
        _idleQueue.clear();
        _idle.clear();
        _borrowed.clear();
    }

private:
    std::deque<T> _idleQueue;
    std::unordered_set<T> _idle;
    std::unordered_set<T> _borrowed;
};

}  // namespace Korvel::Util
