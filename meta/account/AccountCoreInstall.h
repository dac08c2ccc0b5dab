#pragma once
// Puts the account's match passes and coin pools behind the hooks the match's client side
// calls (MatchAccountHooks). The client installs it at program start; the dedicated server
// never reads them and does not install it.
namespace Ruvo::Account {

void InstallAccountCore();

}  // namespace Ruvo::Account
