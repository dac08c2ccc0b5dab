#pragma once
// Puts the account behind the hooks the match's client side calls: the match passes, the coin
// pools and the characters' levels (MatchAccountHooks), and the account name (AccountHooks).
// The client installs it at program start; the dedicated server never reads them and does not
// install it.
namespace Ruvo::Account {

void InstallAccountCore();

}  // namespace Ruvo::Account
