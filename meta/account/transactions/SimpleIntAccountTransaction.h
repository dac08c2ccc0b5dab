#pragma once
// The base of the transactions that carry one integer.
#include <cstdint>

#include "meta/account/IAccountTransaction.h"

namespace Ruvo::Account {

class SimpleIntAccountTransaction : public IAccountTransaction {
public:
    explicit SimpleIntAccountTransaction(int32_t value) : Value(value) {}
    int32_t GetValue() const { return Value; }

protected:
    int32_t Value;
};

}  // namespace Ruvo::Account
