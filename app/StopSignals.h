#pragma once
// SIGINT and SIGTERM ask the frame loop to stop after the frame that is running: the handler
// only sets a flag, which the loop reads once per frame.
namespace Ruvo::App {

// Installs the handlers (once; later calls do nothing).
void InstallStopSignals();
// True once SIGINT or SIGTERM arrived.
bool StopSignalled();

}  // namespace Ruvo::App
