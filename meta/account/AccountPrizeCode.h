#pragma once
// One real-prize code the account owns and the prize it belongs to. The code is a secret: the
// text form masks it, so the record may be logged.
#include <string>

#include "backend/codec/JsonRecord.h"

namespace Ruvo::Account {

struct AccountPrizeCode {
    std::string code;
    std::string prize_id;
    QUINDLE_FIELDS(AccountPrizeCode, code, prize_id)

    // "AccountPrizeCode(prize_id=<prize id>, code=***)".
    std::string ToString() const;

    bool operator==(const AccountPrizeCode&) const = default;
};

}  // namespace Ruvo::Account
