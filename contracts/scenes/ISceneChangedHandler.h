#pragma once
// Told by the scenes manager after every screen switch, through the listener registry.
#include <string>

class ISceneChangedHandler {
public:
    virtual ~ISceneChangedHandler() = default;
    // `oldSceneName` is empty for the first activation of the run.
    virtual void OnSceneChanged(const std::string& oldSceneName, const std::string& newSceneName) = 0;
};
