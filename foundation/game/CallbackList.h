#pragma once
// The game's callback lists are the engine's observer list (engine/core/CallbackList.h):
//  - Add appends (the same callable added twice is called twice) and returns an id;
//    Remove(id) drops that one registration and does nothing for an unknown id.
//  - Invoke calls the callbacks in the order they were added, on the list as it was when the
//    invocation began.
//  - A callback that throws stops the invocation; the exception reaches the invoker.
#include "engine/core/CallbackList.h"

namespace Ruvo::Infrastructure {

using CallbackId = Engine::CallbackId;

template <class... Args>
using CallbackList = Engine::CallbackList<Args...>;

// A CallbackList that only `Owner` may raise (anyone may subscribe and unsubscribe).
template <class Owner, class... Args>
using Event = Engine::OwnedCallbackList<Owner, Args...>;

}  // namespace Ruvo::Infrastructure
