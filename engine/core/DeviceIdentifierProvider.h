#pragma once
// The one source of the device identifier that Application::DeviceUniqueIdentifier answers:
// the preference module installs its DeviceIdentifier here; without one, the application
// keeps its own in the data folder.
#include <functional>
#include <string>

namespace Engine {

// None (an empty function) restores the data folder's identifier.
void SetDeviceIdentifierProvider(std::function<std::string()> provider);

}  // namespace Engine
