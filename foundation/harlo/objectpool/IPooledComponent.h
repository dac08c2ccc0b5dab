#pragma once
namespace Harlo::ObjectPool {

// A component of a pooled instance that is told each time the instance is borrowed.
class IPooledComponent {
public:
    virtual ~IPooledComponent() = default;
    virtual void OnBorrow() = 0;
};

}  // namespace Harlo::ObjectPool
