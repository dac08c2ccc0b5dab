#pragma once
// The highest character level, as the account's level economy store knows it. The store
// installs its reader when it is built; until then no level counts as the highest.
#include <climits>
#include <functional>

namespace Ruvo::Account {

class RuvanLevelEconomy {
public:
    static int MaxRuvanLevel() { return Reader() ? Reader()() : INT_MAX; }
    static void InstallMaxRuvanLevelReader(std::function<int()> reader) { Reader() = std::move(reader); }

private:
    static std::function<int()>& Reader() {
        static std::function<int()> reader;
        return reader;
    }
};

}  // namespace Ruvo::Account
