#pragma once
// Round trips of schema objects through the engine codec, and a loopback rig: a
// server and clients of the match schema on real UDP sockets in this process,
// stepped on a manual clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/netcode/Messages.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/netcode/PropertyCodec.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Ruvo::Match::Net::Testing {

using namespace Engine::Net;
using Engine::Net::Testing::LoopbackStepper;

inline const TokenRegistry& Tokens() {
    static const TokenRegistry tokens = [] {
        TokenRegistry t;
        NetworkTokenRegistrer::RegisterTokens(t);
        return t;
    }();
    return tokens;
}

// A fresh pooled event of type T of the shared schema.
template <class T>
EventRef<T> Take() {
    return EventRef<T>(TakeEvent(*NetworkSchema::Shared()->FindEvent(T::Type), nullptr));
}

// Encodes every property of `block` as the layer does and decodes it into `into`.
inline bool RoundTripBlock(const PropertyBlock& block, PropertyBlock& into) {
    BitWriter out(WriteContext{WritePurpose::Event, nullptr});
    Messages::WriteBlock(out, block, Tokens());
    BitReader in(out.Span());
    return Messages::ReadBlock(in, into, Tokens());
}

// Sets an event of type T with `fill`, sends it through the codec and returns what
// a receiver reads.
template <class T>
EventRef<T> RoundTrip(const std::function<void(T&)>& fill) {
    EventRef<T> sent = Take<T>();
    fill(*sent);
    EventRef<T> received = Take<T>();
    if (!RoundTripBlock(*sent, *received)) return EventRef<T>(nullptr);
    return received;
}

// Records every event it is handed, by its text form, and the sender.
class EventRecorder : public GlobalEventListener {
public:
    struct Record {
        uint16_t type;
        std::string text;
        ConnectionId from;
        TokenPtr token;  // the first token property, when the event has one
    };
    std::vector<Record> records;

    size_t Count(uint16_t type) const {
        size_t n = 0;
        for (const Record& r : records) n += r.type == type ? 1 : 0;
        return n;
    }
    const Record* Find(uint16_t type) const {
        for (const Record& r : records)
            if (r.type == type) return &r;
        return nullptr;
    }
#define RUVO_TEST_RECORD(Class, List) \
    void OnEvent(Class& event) override { Keep(event); }
    RUVO_NET_ALL_EVENTS(RUVO_TEST_RECORD)
#undef RUVO_TEST_RECORD

private:
    void Keep(NetEvent& event) {
        Record r{event.TypeId(), event.ToString(), event.RaisedBy() ? event.RaisedBy()->Id() : 0, nullptr};
        for (size_t i = 0; i < event.Count(); ++i)
            if (event.Def(i).kind == PropertyKind::Token && !r.token) r.token = event.GetToken(i);
        records.push_back(std::move(r));
    }
};

// The match schema's server and clients, with token registrers and event recorders
// on every layer; stepped like the netcode tests' loopback rig.
class SchemaLoopback : public LoopbackStepper {
public:
    NetworkTokenRegistrer serverTokens;
    EventRecorder serverEvents;
    std::vector<std::unique_ptr<NetworkTokenRegistrer>> clientTokens;
    std::vector<std::unique_ptr<EventRecorder>> clientEvents;

    SchemaLoopback() {
        clock.Set(50.0);
        NetSettings settings;
        settings.clock = &clock;
        server = std::make_unique<NetworkLayer>(NetworkSchema::Shared(), settings);
        server->AddListener(&serverTokens);
        server->AddListener(&serverEvents);
    }
    ~SchemaLoopback() {
        for (auto& c : clients) c->ShutdownImmediate();
        server->ShutdownImmediate();
    }

    bool Start(const std::vector<std::string>& secrets) {
        server->SetAcceptedSecrets(secrets);
        if (!server->StartServer(0, "Match", "127.0.0.1")) return false;
        for (size_t i = 0; i < secrets.size(); ++i) {
            NetSettings settings;
            settings.clock = &clock;
            clients.push_back(std::make_unique<NetworkLayer>(NetworkSchema::Shared(), settings));
            clientTokens.push_back(std::make_unique<NetworkTokenRegistrer>());
            clientEvents.push_back(std::make_unique<EventRecorder>());
            clients.back()->AddListener(clientTokens.back().get());
            clients.back()->AddListener(clientEvents.back().get());
            if (!clients.back()->StartClient()) return false;
            clients.back()->Connect(Endpoint{"127.0.0.1", server->LocalPort()},
                                    std::make_shared<PlayerConnectionToken>(static_cast<int32_t>(i),
                                                                            "player" + std::to_string(i), secrets[i]));
        }
        return StepUntil([&] {
            for (auto& c : clients)
                if (!c->IsConnected()) return false;
            return server->Connections().size() == clients.size();
        });
    }
    // The server's connection of client i.
    Connection& ServerSideOf(size_t i) { return *server->FindConnection(clients[i]->ServerConnection()->Id()); }
};

}  // namespace Ruvo::Match::Net::Testing
