#pragma once
// The screen-wide touch-ended signal. The touch manager of the match controls raises it from
// its per-frame update, at most once per frame, when a touch (or the primary mouse button)
// ended; screens and the touch-end promise subscribe to it. Subscribing and unsubscribing are
// allowed at any time, also from inside a call of the event.
#include "engine/core/Runtime.h"
#include "foundation/game/CallbackList.h"

class UserTouchManagerEvents {
public:
    static inline Ruvo::Infrastructure::Event<UserTouchManagerEvents> OnTouchEnded;

    // Called by the touch manager (and by tests).
    static void RaiseTouchEnded() { OnTouchEnded.Invoke(); }

private:
    // Subscribers belong to one runtime's objects: the list starts empty with every runtime.
    static inline const bool _resetRegistered =
        (Engine::Runtime::AddResetHandler("UserTouchManagerEvents", [] { OnTouchEnded.Clear(); }), true);
};
