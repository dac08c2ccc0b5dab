#pragma once
// The rewarded-video notifications of the ad manager: raised when a rewarded video has opened
// on screen, and when it has closed (before any reward is claimed). Anyone may subscribe and
// unsubscribe at any time; the ad manager raises them.
#include "foundation/game/CallbackList.h"

namespace Ruvo::Ads {

class IronSourceManagerEvents {
public:
    static inline Ruvo::Infrastructure::Event<IronSourceManagerEvents> OnRewardedVideoOpened;
    static inline Ruvo::Infrastructure::Event<IronSourceManagerEvents> OnRewardedVideoClosed;

    // Called by the ad manager (and by tests).
    static void RaiseRewardedVideoOpened() { OnRewardedVideoOpened.Invoke(); }
    static void RaiseRewardedVideoClosed() { OnRewardedVideoClosed.Invoke(); }
};

}  // namespace Ruvo::Ads
