#pragma once
// What the client process installs over the shell's hooks and the server's composition: the
// account, the lobby's announcements and party, the match presentation, analytics, the start-up
// chain and the tournaments (before the start scene), then the persistent platform services
// (after it). main() calls both for the client only; the dedicated server calls neither.
namespace Ruvo::App {

void InstallClientComposition();
void CreateClientPersistentServices();

}  // namespace Ruvo::App
