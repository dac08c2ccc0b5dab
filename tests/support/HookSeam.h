#pragma once
// One hook of a seam list: its name and the type of the callable it held when the process
// started (recorded before main() from the hook's inline variable), and what it holds now. A
// seam test compares the two to tell an installed hook from one left at its default.
#include <functional>
#include <string>
#include <typeinfo>

namespace Ruvo::Testing {

struct HookSeam {
    std::string name;
    const std::type_info* initial;
    std::function<const std::type_info&()> current;
    bool Filled() const { return current() != *initial; }
};

template <class Hook>
HookSeam RecordHookSeam(const char* name, Hook& hook) {
    return {name, &hook.target_type(), [&hook]() -> const std::type_info& { return hook.target_type(); }};
}

}  // namespace Ruvo::Testing

#define RUVO_HOOK_SEAM(hook) ::Ruvo::Testing::RecordHookSeam(#hook, hook)
