#pragma once
// Whether this process is the dedicated match server. The shell's bootstrap sets it once,
// right after it has read the command line; everything below the shell reads it here.
class ProcessRole {
public:
    static bool IsDedicatedServer() { return _isDedicatedServer; }
    static void SetDedicatedServer(bool isDedicatedServer) { _isDedicatedServer = isDedicatedServer; }

private:
    static inline bool _isDedicatedServer = false;
};
