#pragma once
// The highest character level, as the account's level economy store knows it. The store
// installs its reader when its rows arrive; until then no level counts as the highest.
#include <climits>
#include <functional>
#include <utility>

namespace Ruvo::Account {

class MaxRuvanLevel {
public:
    static int Get() { return Reader() ? Reader()() : INT_MAX; }
    static void InstallReader(std::function<int()> reader) { Reader() = std::move(reader); }

private:
    static std::function<int()>& Reader() {
        static std::function<int()> reader;
        return reader;
    }
};

}  // namespace Ruvo::Account
