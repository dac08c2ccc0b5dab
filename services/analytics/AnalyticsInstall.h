#pragma once
// The client's analytics behind the start-up's hook (the handler, made once per process at the
// first login) and the values of other subsystems that the events read. Idempotent; the client
// only.
namespace Ruvo::Infrastructure::Analytics {

void InstallAnalytics();

}  // namespace Ruvo::Infrastructure::Analytics
