/*
 * Builds the record's text from the prize id and a fixed mask, without reading the code.
 */
#include "meta/account/AccountPrizeCode.h"

#include "engine/core/Secrets.h"

namespace Ruvo::Account {

std::string AccountPrizeCode::ToString() const {
    return "AccountPrizeCode(prize_id=" + prize_id + ", code=" + Engine::Secrets::Mask + ")";
}

}  // namespace Ruvo::Account
