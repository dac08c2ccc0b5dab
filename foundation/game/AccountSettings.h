#pragma once
// The player's local settings on the client. The three on/off settings that survive a restart
// are preference values, read from the store at first use and written through on every
// change; the others live in memory for the current run and start from their defaults at
// every start of the process. Everything is made together at first use.
#include <memory>
#include <string>

#include "foundation/harlo/playerprefs/PlayerPrefsBool.h"

namespace Ruvo::Settings {

class AccountSettings {
public:
    using PlayerPrefsBool = Harlo::PlayerPrefsExtensions::PlayerPrefsBool;

    // "SoundEffects", default true.
    static PlayerPrefsBool& SoundEffects() { return Get().soundEffects; }
    // "Music", default true.
    static PlayerPrefsBool& Music() { return Get().music; }
    // "IsBadConnectionDisplayRequired", default true.
    static PlayerPrefsBool& IsBadConnectionDisplayRequired() { return Get().isBadConnectionDisplayRequired; }

    // Memory only.
    static bool& LockedMovementControl() { return Get().lockedMovementControl; }
    static bool& Notifications() { return Get().notifications; }
    static std::string& GeoCode() { return Get().geoCode; }
    static std::string& Language() { return Get().language; }
    static std::string& Address() { return Get().address; }

    // Drops everything as a process end would; the next use starts again from the store and
    // the defaults. For tests that play a restart.
    static void ResetForTests();

private:
    struct State {
        PlayerPrefsBool soundEffects{"SoundEffects", true};
        PlayerPrefsBool music{"Music", true};
        PlayerPrefsBool isBadConnectionDisplayRequired{"IsBadConnectionDisplayRequired", true};
        bool lockedMovementControl = false;
        bool notifications = true;
        std::string geoCode = "US";
        std::string language = "EN";
        std::string address = "Empty";
    };
    static State& Get();
    static std::unique_ptr<State>& Slot();
};

}  // namespace Ruvo::Settings
