#pragma once
#include <exception>

namespace Pemrik::ObjectPool {

template <class T>
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    virtual T Borrow() = 0;
    virtual void Revert(T obj) = 0;
};

// A component of a pooled instance, told by the manager on every borrow and return.
class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual void OnBorrow() = 0;
    virtual void OnRevert() = 0;
};

// A borrow found no idle instance and the pool already owns MaxSize instances.
class MaxPoolSizeException : public std::exception {
public:
    const char* what() const noexcept override { return "MaxPoolSizeException"; }
};

}  // namespace Pemrik::ObjectPool
