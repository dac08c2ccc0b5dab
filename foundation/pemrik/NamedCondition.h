#pragma once
// A condition with the name it is reported by ("Aborted by delegate " + Name): C++ callables
// carry no name of their own.
#include <functional>
#include <string>
#include <utility>

namespace Pemrik::Utils {

struct NamedCondition {
    std::string Name;
    std::function<bool()> Condition;

    NamedCondition() = default;
    NamedCondition(std::string name, std::function<bool()> condition)
        : Name(std::move(name)), Condition(std::move(condition)) {}

    explicit operator bool() const { return static_cast<bool>(Condition); }
};

}  // namespace Pemrik::Utils
