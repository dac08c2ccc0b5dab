#pragma once
// The device's unique identifier on a desktop: a random UUID (version 4, lower case) made on
// first use and kept in the preference store, so it stays the same across runs and carries
// nothing about the machine.
#include <string>

namespace Engine {

class DeviceIdentifier {
public:
    static constexpr const char* PreferenceKey = "device_unique_identifier";

    static std::string Get();
    // Makes Get the application's device identifier (Application::DeviceUniqueIdentifier), so
    // every user of either reads the same value. Idempotent.
    static void InstallAsApplicationIdentifier();
    // A new random version-4 UUID ("3f2b8c1e-9a4d-4e7b-b1c2-0d9e8f7a6b5c").
    static std::string NewUuid();
    static bool IsUuid(const std::string& text);
};

}  // namespace Engine
