#pragma once
// Told by the login endpoints (through ListenerUtils) for the login reply type T.
#include "engine/core/Promise.h"

namespace Harlo::Quindle {

template <class T>
class IQuindleLoginHandler {
public:
    virtual ~IQuindleLoginHandler() = default;
    virtual void OnQuindleLoginComplete(const T& loginResponse) = 0;
    virtual void OnQuindleLoginFailed(const Engine::Error& e) = 0;
};

}  // namespace Harlo::Quindle
