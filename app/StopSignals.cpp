/*
 * Turns SIGINT and SIGTERM into a flag that stays set once raised.
 */
#include "app/StopSignals.h"

#include <csignal>

namespace Ruvo::App {
namespace {
volatile std::sig_atomic_t g_stop = 0;
bool g_installed = false;

extern "C" void OnStopSignal(int) { g_stop = 1; }
}  // namespace

void InstallStopSignals() {
    if (g_installed) return;
    g_installed = true;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Leaving out SA_RESTART lets a signal interrupt a blocking system call with EINTR rather than
    // have it resumed.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() { return g_stop != 0; }

}  // namespace Ruvo::App
