#pragma once
// The rewarded-video notifications of the ad manager: raised when a rewarded video has opened
// on screen, and when it has closed (before any reward is claimed). Anyone may subscribe and
// unsubscribe at any time; the ad manager raises them.
#include "engine/core/CallbackList.h"
#include "engine/core/Runtime.h"

namespace Ruvo::Ads {

class IronSourceManagerEvents {
public:
    static inline Engine::OwnedCallbackList<IronSourceManagerEvents> OnRewardedVideoOpened;
    static inline Engine::OwnedCallbackList<IronSourceManagerEvents> OnRewardedVideoClosed;

    // Called by the ad manager (and by tests).
    static void RaiseRewardedVideoOpened() { OnRewardedVideoOpened.Invoke(); }
    static void RaiseRewardedVideoClosed() { OnRewardedVideoClosed.Invoke(); }

private:
    // Subscribers belong to one runtime's objects: the lists start empty with every runtime.
    static inline const bool _resetRegistered = (Engine::Runtime::AddResetHandler("IronSourceManagerEvents",
                                                                                  [] {
                                                                                      OnRewardedVideoOpened.Clear();
                                                                                      OnRewardedVideoClosed.Clear();
                                                                                  }),
                                                 true);
};

}  // namespace Ruvo::Ads
