#pragma once
// Told through ListenerUtils when a custom match room was created or joined.
namespace Harlo::Quindle::Lobby {
struct MatchCreatedData;
}

namespace Harlo::Quindle {

class IQuindleMatchCreatedHandler {
public:
    virtual ~IQuindleMatchCreatedHandler() = default;
    virtual void OnQuindleMatchCreated(const Lobby::MatchCreatedData& response) = 0;
};

}  // namespace Harlo::Quindle
