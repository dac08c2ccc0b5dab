#pragma once
// Installs the client start-up chain: the client loader's chain factory and the match road's
// permission to connect. Idempotent; called by main() for the client.
namespace Ruvo::Startup {

void InstallClientStartup();

}  // namespace Ruvo::Startup
