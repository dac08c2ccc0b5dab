#pragma once
#include <exception>

namespace Harlo::ObjectPool {

// A borrow found no idle instance and the pool already owns MaxSize instances.
class MaxPoolSizeException : public std::exception {
public:
    const char* what() const noexcept override { return "MaxPoolSizeException"; }
};

// CreatePool for a template that already has a pool, asked to fail in that case.
class PoolAlreadyExistsForTemplateException : public std::exception {
public:
    const char* what() const noexcept override { return "PoolAlreadyExistsForTemplateException"; }
};

}  // namespace Harlo::ObjectPool
