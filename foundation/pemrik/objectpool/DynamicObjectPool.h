#pragma once
// A pool of instances made on demand up to a size limit: a borrow takes the oldest idle
// instance, or makes a new one while the pool owns fewer than MaxSize; a return queues the
// instance at the back.
//
// One instance is never handed to two users: returning an instance that is not out on loan
// from this pool (returned twice, never borrowed, or dead) is ignored and logged. Instances
// that die while on loan stop counting against MaxSize: they are dropped before a borrow is
// refused.
#include "engine/core/Log.h"
#include "foundation/korvel/util/PoolLedger.h"
#include "foundation/pemrik/objectpool/PoolInterfaces.h"

namespace Pemrik::ObjectPool {

template <class T>
class DynamicObjectPool : public IObjectPool<T> {
public:
    explicit DynamicObjectPool(int maxSize) : _maxSize(maxSize) {}
    DynamicObjectPool(const DynamicObjectPool&) = delete;
    DynamicObjectPool& operator=(const DynamicObjectPool&) = delete;

    int BorrowedCount() const { return static_cast<int>(_ledger.BorrowedCount()); }
    int Size() const { return static_cast<int>(_ledger.Size()); }
    int MaxSize() const { return _maxSize; }
    void SetMaxSize(int maxSize) { _maxSize = maxSize; }
    // Whether the instance is out on loan from this pool and still alive.
    bool IsBorrowed(const T& instance) const { return _ledger.IsBorrowed(instance) && IsAlive(instance); }

    T Borrow() override {
        auto forget = [this](const T& dead) { Forget(dead); };
        auto alive = [this](const T& instance) { return IsAlive(instance); };
        std::optional<T> instance = _ledger.TakeIdle(alive, forget);
        if (!instance) {
            if (Size() >= _maxSize) _ledger.DropDeadBorrowed(alive, forget);
            if (Size() >= _maxSize) throw MaxPoolSizeException();
            instance = CreateNew();
            _ledger.Adopt(*instance);
        }
        _ledger.AddBorrowed(*instance);
        return *instance;
    }

    void Revert(T obj) override {
        if (!IsBorrowed(obj)) {
            if (_ledger.RemoveBorrowed(obj)) Forget(obj);
            ::Engine::Log::Error("Revert ignored: the instance is not out on loan from this pool");
            return;
        }
        _ledger.RemoveBorrowed(obj);
        _ledger.AddIdle(obj);
    }

protected:
    virtual T CreateNew() = 0;
    // Whether the instance still exists; a pool of objects that can be destroyed behind its
    // back overrides it.
    virtual bool IsAlive(const T& /*instance*/) const { return true; }
    // The instance left the books (dead).
    virtual void Forget(const T& /*instance*/) {}

private:
    int _maxSize;
    Korvel::Util::PoolLedger<T> _ledger;
};

}  // namespace Pemrik::ObjectPool
