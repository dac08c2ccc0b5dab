#pragma once
#include <functional>
#include <string>

#include "foundation/korvel/net/WWWRequest.h"

namespace Korvel::Net {

// Sends bytes to a URL and hands the answer's bytes to a callback.
class ICommunicator {
public:
    using ProcessCallback = std::function<void(const Bytes&)>;
    virtual ~ICommunicator() = default;
    virtual void Communicate(const std::string& url, const Bytes& data, ProcessCallback process) = 0;
};

}  // namespace Korvel::Net
