#pragma once
// "party_message" {name, data}: a generic lobby message of type M to the other members of the
// player's party. After a reply with status 0 the post-send hook registered for M's name runs.
#include <string>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"

namespace Harlo::Quindle::Lobby {

// Runs the post-send action registered under a message name (the lobby client's table).
void ExecuteGenericMessagePostSendByName(const std::string& name);

template <class M, class T = std::string>
class SendMessageToPartyRequest
    : public QuindleLobbyRequestOf<SendMessageToPartyRequest<M, T>, BaseQuindleLobbyResponse> {
public:
    std::string name;
    T data{};

    explicit SendMessageToPartyRequest(T messageData)
        : QuindleLobbyRequestOf<SendMessageToPartyRequest<M, T>, BaseQuindleLobbyResponse>("party_message"),
          name(M().GetName()), data(std::move(messageData)) {}

    void OnResponse(BaseQuindleLobbyResponse& response) override {
        if (response.IsSuccess()) ExecuteGenericMessagePostSendByName(name);
    }

    QUINDLE_FIELDS(SendMessageToPartyRequest, name, data)
};

}  // namespace Harlo::Quindle::Lobby
