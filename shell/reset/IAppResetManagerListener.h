#pragma once
// Told through the listener registry when the application goes to the background and comes
// back; `willRestart` tells whether the return resets the application.
namespace Ruvo::Helpers {

class IAppResetManagerListener {
public:
    virtual ~IAppResetManagerListener() = default;
    virtual void AppResumed(bool willRestart) = 0;
    virtual void AppPaused() = 0;
};

}  // namespace Ruvo::Helpers
