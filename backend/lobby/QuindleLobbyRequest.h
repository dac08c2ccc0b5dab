#pragma once
// The base of every queued lobby request. T is the reply record (BaseQuindleLobbyResponse or
// derived). The socket event name is fixed by the constructor and never written into the
// payload; the payload is the JSON of the concrete class's declared fields.
//
//   struct LeavePartyRequest : QuindleLobbyRequestOf<LeavePartyRequest, BaseQuindleLobbyResponse> {
//       LeavePartyRequest() : QuindleLobbyRequestOf("leave_party") {}
//       QUINDLE_NO_FIELDS(LeavePartyRequest)
//   };
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "backend/codec/SocketIOUtils.h"
#include "backend/codec/TypeName.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle::Lobby {

template <class T>
class QuindleLobbyRequest : public std::enable_shared_from_this<QuindleLobbyRequest<T>> {
public:
    using ResponseType = T;
    virtual ~QuindleLobbyRequest() = default;

    const std::string& GetName() const { return _name; }
    // Before every send attempt.
    virtual void PreSend() {}
    // With the decoded reply, before the request's promise resolves.
    virtual void OnResponse(T& /*response*/) {}
    // The payload: the codec's encoding of the request's fields.
    virtual std::string Serialize() const = 0;
    // The text form in log lines.
    virtual std::string ToString() const { return Utils::ShortTypeName(typeid(*this)); }
    // The request class's name in log lines.
    std::string TypeName() const { return Utils::ShortTypeName(typeid(*this)); }
    // How many times the queue may send it; 0 for the client's limit. A request the backend
    // would apply again on every copy it receives (a purchase) allows 1: once its reply is
    // lost it fails, and the next login shows what the backend did.
    virtual int MaxAttempts() const { return 0; }

    // Sends this request through the facade's lobby client (QuindleLobbyRequestSend.h).
    Engine::Promise<T> Send();

protected:
    explicit QuindleLobbyRequest(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
};

// Implements Serialize from the derived record's fields.
template <class Derived, class T>
class QuindleLobbyRequestOf : public QuindleLobbyRequest<T> {
public:
    std::string Serialize() const override {
        return Utils::SocketIOUtils::Serialize(static_cast<const Derived&>(*this));
    }

protected:
    using QuindleLobbyRequest<T>::QuindleLobbyRequest;
};

}  // namespace Harlo::Quindle::Lobby
