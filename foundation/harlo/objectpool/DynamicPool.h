#pragma once
// A pool of instances made on demand up to a size limit. Borrowing takes the oldest idle
// instance, or makes a new one while the pool owns fewer than MaxSize; returning puts the
// instance at the end of the idle list.
//
// One instance is never handed to two users: returning an instance that is not out on loan
// from this pool (returned twice, never borrowed, or dead) is ignored and logged. Instances
// that die while on loan stop counting against MaxSize: they are dropped before a borrow is
// refused.
#include <string>

#include "engine/core/Log.h"
#include "foundation/harlo/objectpool/PoolExceptions.h"
#include "foundation/korvel/util/PoolLedger.h"

namespace Harlo::ObjectPool {

template <class T>
class DynamicPool {
public:
    explicit DynamicPool(int maxSize) : _maxSize(maxSize) {}
    virtual ~DynamicPool() = default;
    DynamicPool(const DynamicPool&) = delete;
    DynamicPool& operator=(const DynamicPool&) = delete;

    // The most instances the pool may own, idle and borrowed together. Lowering it below Size
    // destroys nothing; it only stops further growth.
    int MaxSize() const { return _maxSize; }
    void SetMaxSize(int maxSize) { _maxSize = maxSize; }
    int Size() const { return static_cast<int>(_ledger.Size()); }
    bool IsBorrowed(const T& instance) const { return _ledger.IsBorrowed(instance); }

    // Throws MaxPoolSizeException when no idle instance is left and the pool is full.
    virtual T Borrow() {
        auto forget = [this](const T& dead) { Forget(dead); };
        auto alive = [this](const T& instance) { return IsAlive(instance); };
        std::optional<T> instance = _ledger.TakeIdle(alive, forget);
        if (!instance) {
            if (Size() >= _maxSize) _ledger.DropDeadBorrowed(alive, forget);
            if (Size() >= _maxSize) throw MaxPoolSizeException();
            instance = MakeNew();
        }
        _ledger.AddBorrowed(*instance);
        OnBorrow(*instance);
        return *instance;
    }

    virtual void Revert(T obj) {
        if (!_ledger.IsBorrowed(obj) || !IsAlive(obj)) {
            if (_ledger.RemoveBorrowed(obj)) Forget(obj);
            ::Engine::Log::Error("Revert ignored: the instance is not out on loan from this pool");
            return;
        }
        OnRevert(obj);
        _ledger.RemoveBorrowed(obj);
        _ledger.AddIdle(obj);
    }

    // Makes up to `amount` idle instances ahead of need, stopping at MaxSize. No hook runs.
    void PreCache(int amount) {
        for (int i = 0; i < amount; ++i) {
            if (Size() >= _maxSize) return;
            _ledger.AddIdle(MakeNew());
        }
    }

    // Destroys every instance. Each one still out on loan is logged as an error first.
    void DepopulateAll() {
        auto alive = [this](const T& instance) { return IsAlive(instance); };
        for (const T& instance : _ledger.Idle()) {
            if (IsAlive(instance)) DestroyExisting(instance);
            Forget(instance);
        }
        _ledger.DropDeadBorrowed(alive, [this](const T& dead) { Forget(dead); });
        for (const T& instance : _ledger.Borrowed()) {
            ::Engine::Log::Error("DepopulateAll called while not all objects were reverted!!!");
            DestroyExisting(instance);
            Forget(instance);
        }
        _ledger.Clear();
    }

protected:
    virtual T CreateNew() = 0;
    virtual void DestroyExisting(T instance) = 0;
    virtual void OnBorrow(T /*obj*/) {}
    virtual void OnRevert(T /*obj*/) {}
    // Whether the instance still exists; a pool of objects that can be destroyed behind its
    // back overrides it.
    virtual bool IsAlive(const T& /*instance*/) const { return true; }
    // The instance left the books (dead or destroyed).
    virtual void Forget(const T& /*instance*/) {}

private:
    T MakeNew() {
        T instance = CreateNew();
        _ledger.Adopt(instance);
        return instance;
    }

    int _maxSize;
    Korvel::Util::PoolLedger<T> _ledger;
};

}  // namespace Harlo::ObjectPool
