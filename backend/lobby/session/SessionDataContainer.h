#pragma once
// A session's attributes in three maps: confirmed (_data), set locally and not sent yet
// (_transaction), and sent but not yet answered (_staged). Reads prefer the transaction, then
// the staged values, then the confirmed ones. The maps keep their names in order of first
// insertion, so lists come out in the order the names were set.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/lobby/session/SessionAttr.h"

namespace Harlo::Quindle::Lobby::Session {

class SessionDataContainer {
public:
    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    // Writes the confirmed value directly (values the backend reported).
    void SetForce(const std::string& key, const std::string& value);
    bool IsTransactionPending() const { return !_transaction.empty(); }
    // Moves the transaction into the staged values and returns it.
    std::vector<std::pair<std::string, std::string>> GetPendingTransactionAndStage();
    void CommitStaged();
    void Abort() { _staged.clear(); }
    void ClearAll();
    std::vector<SessionAttr> GetAllAsList() const;

private:
    using Map = std::vector<std::pair<std::string, std::string>>;
    static const std::string* Find(const Map& map, const std::string& key);
    static void Put(Map& map, const std::string& key, const std::string& value);

    Map _data;
    Map _transaction;
    Map _staged;
};

}  // namespace Harlo::Quindle::Lobby::Session
