// Event dispatch, pooling and routing rules, without sockets.
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/netcode/EventRouter.h"
#include "engine/netcode/Messages.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

// A listener interface the way a game declares one per event.
class IShoutListener {
public:
    virtual ~IShoutListener() = default;
    virtual void OnShout(NetEvent& event) = 0;
};

// Registered as an INetListener and found through IShoutListener, so it needs both bases.
class ShoutListener : public INetListener, public IShoutListener {
public:
    // Kept only to compare addresses. The events go back to their pool after the round, so what
    // they carried is copied into values while the handler runs.
    std::vector<NetEvent*> got;
    std::vector<int32_t> values;
    void OnShout(NetEvent& e) override {
        got.push_back(&e);
        values.push_back(e.GetInt(0));
    }
};

// Does not implement IShoutListener, so the dispatch hook installed by the fixture passes it over.
class CountingListener : public INetListener {
public:
    int calls = 0;
    void OnEvent(NetEvent&) override { ++calls; }
};

class Events : public ::testing::Test {
public:  // the handlers below call back into the fixture
    void SetUp() override {
        context.schema = MakeTestSchema();
        // The router knows listeners only as INetListener. This hook casts across to the event's
        // own interface, and a listener without it yields null and is skipped.
        context.schema->FindEvent(Ids::Shout)->dispatch = [](NetEvent& e, INetListener& l) {
            if (auto* typed = dynamic_cast<IShoutListener*>(&l)) typed->OnShout(e);
        };
        context.isServer = true;
    }
    // Only queues the event, handing its ownership to the router. A test must call DispatchLocal
    // before any listener hears it.
    void Raise(int32_t value, GlobalTarget target = GlobalTarget::OnlySelf) {
        EventPtr e = router.Create(Ids::Shout, target, nullptr, Reliability::ReliableOrdered);
        e->SetInt(0, value);
        router.Send(std::move(e), {});
    }
    // Declared before the router, which is built from it and keeps referring to it: tests change
    // roles and settings here and the router follows. Swapping the two members would hand the
    // router an unconstructed context.
    LayerContext context;
    EventRouter router{context};
};

TEST_F(Events, DispatchReachesOnlyListenersThatImplementTheEventsInterface) {
    ShoutListener typed;
    CountingListener other;
    context.listeners.Add(&typed);
    context.listeners.Add(&other);
    Raise(5);
    EXPECT_TRUE(typed.values.empty());  // delivered at the next dispatch round, not inside Send
    router.DispatchLocal();
    EXPECT_EQ(typed.values, std::vector<int32_t>{5});
    EXPECT_EQ(other.calls, 0);
}

TEST_F(Events, EventsReturnToTheirPoolAndComeBackClean) {
    ShoutListener typed;
    context.listeners.Add(&typed);
    auto& pool = *context.schema->FindEvent(Ids::Shout)->pool;
    Raise(1);
    router.DispatchLocal();
    EXPECT_EQ(pool.Available(), 1u);
    Raise(2);
    router.DispatchLocal();
    ASSERT_EQ(typed.got.size(), 2u);
    EXPECT_EQ(typed.got[0], typed.got[1]);  // the same object, reused
    // The pooled object last carried 2, so reading 0 shows that its values are cleared before
    // reuse.
    EventPtr fresh = router.Create(Ids::Shout, GlobalTarget::OnlySelf, nullptr, Reliability::ReliableOrdered);
    EXPECT_EQ(fresh->GetInt(0), 0);
    EXPECT_EQ(fresh->RaisedBy(), nullptr);
}

TEST_F(Events, HandlersMayRaiseAndUnregisterDuringARoundAndAThrowingOneStopsNobody) {
    ScopedLogCapture log;
    ShoutListener typed;
    class Thrower : public INetListener, public IShoutListener {
    public:
        void OnShout(NetEvent&) override { throw std::runtime_error("boom"); }
    } thrower;
    class Chain : public INetListener, public IShoutListener {
    public:
        Events* test = nullptr;
        ShoutListener* victim = nullptr;
        void OnShout(NetEvent& e) override {
            // Without this guard, the 2 raised below would raise another 2 each round and remove
            // the victim again.
            if (e.GetInt(0) != 1) return;
            test->Raise(2);  // waits for the next round
            test->context.listeners.Remove(victim);
        }
    } chain;
    chain.test = this;
    chain.victim = &typed;
    // The order of registration matters. The thrower comes first, so the chain running at all
    // proves that the round survived the exception, and the chain precedes its victim, so the
    // removal takes effect in the same round.
    context.listeners.Add(&thrower);
    context.listeners.Add(&chain);
    context.listeners.Add(&typed);
    Raise(1);
    router.DispatchLocal();
    EXPECT_TRUE(typed.values.empty());  // removed before its turn
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    context.listeners.Add(&typed);
    // Second round, carrying 2: the thrower throws again, the chain ignores the value and the
    // listener, now registered again, receives it.
    router.DispatchLocal();
    EXPECT_EQ(typed.values, std::vector<int32_t>{2});
}

TEST_F(Events, TextFormListsPropertiesInOrder) {
    EventPtr e = router.Create(Ids::ServerNews, GlobalTarget::AllClients, nullptr, Reliability::ReliableOrdered);
    e->SetString(0, "hi");
    e->SetInt(1, 3);
    EXPECT_EQ(e->ToString(), "[ServerNews Text=hi Number=3]");
    EventPtr s = router.Create(Ids::Shout, GlobalTarget::OnlySelf, nullptr, Reliability::ReliableOrdered);
    // A property that was never set is still listed, with its default.
    EXPECT_EQ(s->ToString(), "[Shout Value=0]");
}

TEST_F(Events, AHeadlessServerDoesNotHearItsBroadcastsButStillWhatItAddressesToItself) {
    struct Case {
        GlobalTarget target;
        bool hearsOwnBroadcasts;
        bool heard;
    };
    // In these rows the setting decides only the Everyone case. Events for the server or for
    // itself are heard with it off, and those for AllClients or Others stay unheard with it on.
    const Case cases[] = {
        {GlobalTarget::Everyone, true, true},  // a host plays in the same process
        {GlobalTarget::Everyone, false, false},
        {GlobalTarget::OnlyServer, false, true},
        {GlobalTarget::OnlySelf, false, true},
        {GlobalTarget::AllClients, true, false},
        {GlobalTarget::Others, true, false},
    };
    for (const Case& c : cases) {
        ShoutListener typed;
        context.listeners.Add(&typed);
        context.settings.serverHearsOwnBroadcasts = c.hearsOwnBroadcasts;
        Raise(3, c.target);
        router.DispatchLocal();
        EXPECT_EQ(typed.values.size(), c.heard ? 1u : 0u)
            << static_cast<int>(c.target) << " hears own broadcasts " << c.hearsOwnBroadcasts;
        // The listener dies with this iteration, so leaving it registered would make the next
        // round call a destroyed object.
        context.listeners.Remove(&typed);
    }
}

TEST_F(Events, TheServerAcceptsFromClientsOnlyEventsAddressedToItAlone) {
    class : public IConnectionOwner {
        void DisconnectConnection(Connection&, DisconnectReason) override {}
    } owner;
    Connection client(7, owner, Endpoint{});
    struct Case {
        uint16_t type;
        GlobalTarget target;
        bool accepted;
    };
    const Case cases[] = {
        {Ids::ClientRequest, GlobalTarget::OnlyServer, true},
        {Ids::Shout, GlobalTarget::OnlyServer, true},
        {Ids::Shout, GlobalTarget::Everyone, false},
        {Ids::Shout, GlobalTarget::AllClients, false},
        {Ids::Shout, GlobalTarget::Others, false},
        {Ids::Shout, GlobalTarget::OneConnection, false},
        {Ids::ServerNews, GlobalTarget::OnlyServer, false},  // only the server may send it
    };
    for (const Case& c : cases) {
        // Both roles are switched on while the packet is built, so that one context can create
        // events from either side. They are narrowed to server only before decoding, where the
        // rule under test applies.
        context.isServer = true;  // a forged packet: anything may be in it
        context.isClient = true;
        EventPtr e = router.Create(c.type, c.target, c.target == GlobalTarget::OneConnection ? &client : nullptr,
                                   Reliability::ReliableOrdered);
        BitWriter w;
        Messages::WriteEvent(w, *e, context.tokens);
        context.isServer = true;
        context.isClient = false;
        BitReader r(w.Span());
        // Decode expects the reader to stand just past the message kind.
        r.ReadBits(Wire::MessageKindBits);
        EventPtr decoded = router.Decode(r, &client);
        // A refusal is a matter of routing and not of a broken stream, so the reader must not
        // report failure even for a rejected event.
        EXPECT_FALSE(r.Failed());
        EXPECT_EQ(decoded != nullptr, c.accepted) << c.type << " to " << static_cast<int>(c.target);
        if (decoded) {
            EXPECT_EQ(decoded->RaisedBy(), &client);
        }
    }
    // Seven cases less the two accepted leave five, counted over the whole loop.
    EXPECT_EQ(context.stats.droppedEvents, 5u);
}

}  // namespace
}  // namespace Engine::Net
