// The client's link resolves the server's host name off the main thread: frames go on
// while the name service is slow, and a name that does not resolve ends the start.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/dns/NameResolver.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

// A name service that answers only when the test lets it. Shared with the resolver's
// worker threads, which may outlive the test's frames.
struct SlowNameService {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    DnsLookupOutcome answer{DnsStatus::Resolved, "127.0.0.1", ""};
    std::vector<std::string> asked;

    void Release(DnsLookupOutcome outcome) {
        std::lock_guard lock(mutex);
        answer = std::move(outcome);
        open = true;
        released.notify_all();
    }
};

class HostNames : public ::testing::Test {
protected:
    HostNames() {
        resolver = std::make_unique<NameResolver>(NameResolverSettings{
            10.0, &resolverClock, [service = service](const std::string& host) {
                std::unique_lock lock(service->mutex);
                service->asked.push_back(host);
                service->released.wait(lock, [&] { return service->open; });
                return service->answer;
            }});
        rig = std::make_unique<LoopbackRig>();
        EXPECT_TRUE(rig->StartServer());
        NetSettings settings;
        settings.resolver = resolver.get();
        rig->AddClient(settings);
    }
    ~HostNames() override {
        rig.reset();
        service->Release(service->answer);  // no worker stays blocked
        resolver.reset();
    }
    void Connect(const std::string& host) {
        rig->clients[0]->Connect(Endpoint{host, rig->server->LocalPort()},
                                 std::make_shared<TestConnectToken>(0, "p", "secret-0"));
    }
    size_t Asked() {
        std::lock_guard lock(service->mutex);
        return service->asked.size();
    }

    ScopedLogCapture log;
    std::shared_ptr<SlowNameService> service = std::make_shared<SlowNameService>();
    ManualClock resolverClock;
    std::unique_ptr<NameResolver> resolver;
    std::unique_ptr<LoopbackRig> rig;
};

TEST_F(HostNames, AClientGivenAHostNameConnectsWhenTheLateAnswerArrivesWithoutBlockingAFrame) {
    Connect("localhost");
    // Frames run while the name service has not answered.
    rig->Steps(20);
    EXPECT_FALSE(rig->clients[0]->IsConnected());
    EXPECT_TRUE(rig->clientEvents[0]->failed.empty());
    EXPECT_EQ(resolver->Outstanding(), 1u);
    service->Release({DnsStatus::Resolved, "127.0.0.1", ""});
    resolver->Wait(10.0);  // the worker's answer is in the mailbox
    ASSERT_TRUE(rig->StepUntil([&] { return rig->clients[0]->IsConnected(); }));
    EXPECT_EQ(Asked(), 1u);
    EXPECT_EQ(rig->clients[0]->ServerConnection()->Remote().host, "localhost");
    EXPECT_EQ(rig->serverEvents.connected.size(), 1u);
}

TEST_F(HostNames, ANameThatDoesNotResolveEndsInStartFailedWithTheResolversMessage) {
    Connect("no-such-host.example");
    service->Release({DnsStatus::NotFound, "", ""});
    resolver->Wait(10.0);
    ASSERT_TRUE(rig->StepUntil([&] { return !rig->clientEvents[0]->startFailed.empty(); }, 30));
    const DisconnectReason& reason = rig->clientEvents[0]->startFailed.front();
    EXPECT_EQ(reason.code, ReasonCode::ConnectFailed);
    EXPECT_EQ(reason.message, "Unable to resolve host: no-such-host.example");
    EXPECT_TRUE(rig->clientEvents[0]->failed.empty());
    // The layer can try again.
    rig->Connect(0, "secret-0");
    EXPECT_TRUE(rig->StepUntil([&] { return rig->clients[0]->IsConnected(); }));
}

TEST_F(HostNames, ALookupOutlastingTheHandshakeTimeOutFailsTheConnectAndALayerGoneMeanwhileIsNotCalled) {
    Connect("slow.example");
    rig->Steps(static_cast<int>(30 * 10.5));  // past the handshake time-out
    ASSERT_EQ(rig->clientEvents[0]->failed.size(), 1u);
    EXPECT_EQ(rig->clientEvents[0]->failed.front().code, ReasonCode::Timeout);
    resolver->Poll();
    EXPECT_EQ(resolver->Outstanding(), 0u);  // the look-up was cancelled

    Connect("slow.example");
    rig->Step();
    rig->clients.clear();  // the layer goes while its look-up is pending
    service->Release({DnsStatus::Resolved, "127.0.0.1", ""});
    resolver->Wait(10.0);
    resolver->Poll();
    EXPECT_EQ(resolver->Outstanding(), 0u);
}

}  // namespace
}  // namespace Engine::Net
