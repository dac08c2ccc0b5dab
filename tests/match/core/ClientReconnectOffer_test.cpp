// Losing the server during an online match: the client leaves with a bad connection, the
// reconnect pop-up asks, and the answer brings the client back to the recorded match over a
// real loopback connection 2 s later.
#include <gtest/gtest.h>

#include <memory>

#include "contracts/match/IRuvoPingTrackerListener.h"
#include "engine/core/Scene.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/ClientReconnectOffer.h"
#include "match/core/ShellHooks.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/core/PingTracker.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "shell/reset/AppResetManager.h"
#include "tests/match/core/ClientMatchFixture.h"

namespace {

using Ruvo::Match::ClientReconnectOffer;
using Ruvo::Match::Networking::MatchNetworkService;
using Ruvo::Match::Ping::PingTracker;
using Ruvo::UI::GenericPopup;

// The same string goes into the server's accepted list and into the recorded match, so reading it
// back on the server shows that the client used the recorded data.
constexpr const char* kSecret = "SLOT-RECONNECT-SECRET";

// Hears the ping rules' disconnect through the listener registry.
class PingRecorder : public Engine::Component, public IRuvoPingTrackerListener {
public:
    // Writes through a pointer to the fixture's field, so the value can still be read after the
    // listener object is gone. The pointer has to be set before a disconnect is reported.
    void OnDisconnectedFromMatch(int value) override { *ping = value; }
    int* ping = nullptr;
};

class ClientReconnectOfferTest : public Ruvo::Testing::ClientMatchFixture {
protected:
    // The dedicated-server role and the reset state are process-wide, so they are put into a known
    // state before the server and the connection service are made. The base fixture's runtime and
    // log already exist at this point.
    ClientReconnectOfferTest() {
        ProcessRole::SetDedicatedServer(false);
        Ruvo::Helpers::AppResetManager::ResetProcessState();
        server = std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared());
        server->AddListener(&serverTokens);
        server->SetAcceptedSecrets({kSecret});
        // Port 0 asks the system for a free port, so parallel test runs do not collide. The port
        // really taken is read later through LocalPort.
        EXPECT_TRUE(server->StartServer(0, "Match", "127.0.0.1"));
        serverDriver = std::make_unique<Engine::Net::FrameLoopDriver>(*server);
        service = MatchNetworkService::CreateNew();
        rt.Step();
        disconnectedPing = -1;
        auto* listener = Engine::GameObject::Create("Ping listener");
        // Keeps the listener alive if leaving the match changes the scene.
        Engine::SceneManager::DontDestroyOnLoad(listener);
        listener->AddComponent<PingRecorder>()->ping = &disconnectedPing;
    }
    // The service goes first, with a frame to carry out its destruction while the server still
    // runs. The driver refers to the server layer, so it is released before that layer shuts down.
    // The service pointer must name a live object here: a test that destroys the service has to
    // make a new one.
    ~ClientReconnectOfferTest() override {
        Engine::Destroy(&service->GetGameObject());
        rt.Step();
        serverDriver.reset();
        server->ShutdownImmediate();
        Ruvo::Helpers::AppResetManager::ResetProcessState();
    }

    // The shared message pop-up (for the restart) and, unless headless, the reconnect pop-up.
    void MakePopups(bool withReconnectPopup) {
        auto* managerObject = Engine::GameObject::Create("Popups");
        auto* popups = managerObject->AddComponent<Ruvo::UI::GenericPopupManager>();
        auto make = [&](const char* name) {
            auto* object = Engine::GameObject::Create(name, managerObject);
            auto* p = object->AddComponent<GenericPopup>();
            auto text = [&](const char* n) {
                return Engine::Handle<Engine::UI::Text>(
                    Engine::GameObject::Create(n, object)->AddComponent<Engine::UI::Text>());
            };
            p->TitleText = text("Title");
            p->DescriptionText = text("Text");
            p->_buttonText = text("Button");
            // The pop-ups start inactive, so one found open later was opened by the code under
            // test.
            object->SetActive(false);
            return p;
        };
        popup = make("Message");
        popups->_messagePopup = Engine::Handle<GenericPopup>(popup);
        if (withReconnectPopup) {
            reconnect = make("Reconnect");
            popups->_reconnectPopup = Engine::Handle<GenericPopup>(reconnect);
        }
        rt.Step();
    }
    // Returns the secret from the first connection whose token is a PlayerConnectionToken. With no
    // connection yet, or with other tokens, the result is empty, so polling until it equals
    // kSecret waits for the connection and its token together.
    std::string ServerSideSecret() const {
        for (auto* c : server->Connections())
            if (auto t = std::dynamic_pointer_cast<PlayerConnectionToken>(c->ConnectToken())) return t->MatchSecret;
        return {};
    }
    // Needs the server to be listening already, because the port is not known before that. A test
    // that leaves this call out gets the case with nothing to reconnect to.
    void RecordLastMatch() { service->SetLastMatchStarted({"127.0.0.1", server->LocalPort(), kSecret}); }

    // Declared before the server, and so destroyed after it: the server layer is given a pointer
    // to this listener.
    Ruvo::Match::Net::NetworkTokenRegistrer serverTokens;
    std::unique_ptr<Engine::Net::NetworkLayer> server;
    std::unique_ptr<Engine::Net::FrameLoopDriver> serverDriver;
    MatchNetworkService* service = nullptr;
    GenericPopup* reconnect = nullptr;
    int disconnectedPing = -1;
};

}  // namespace

TEST_F(ClientReconnectOfferTest, ALostServerLeavesTheMatchAndTheAnswerReconnectsTwoSecondsLater) {
    MakePopups(true);
    RecordLastMatch();
    StartClientMatch("battle_royale");
    manager->ClientLostServer();
    manager->ClientLostServer();  // the layer's own report on the way out changes nothing

    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 0"));  // BadConnection
    // The count of one is what proves that the second ClientLostServer call was ignored; Contains
    // alone would also pass with two entries.
    EXPECT_EQ(log.Sink().CountContaining("MatchManager: Leaving the match"), 1u);
    EXPECT_EQ(log.Sink().CountContaining("ClientReconnectOffer: Offering"), 1u);
    ASSERT_TRUE(reconnect->IsOpen());
    EXPECT_EQ(reconnect->TitleText.Get()->GetText(), "OOOPS...");
    EXPECT_EQ(reconnect->DescriptionText.Get()->GetText(), "Bad connection.\nTry to reconnect...");
    EXPECT_EQ(reconnect->_buttonText.Get()->GetText(), "Reconnect");
    EXPECT_EQ(disconnectedPing, PingTracker::NoConnectionPing);

    // Unanswered, it stays; after the answer 2 s of game time pass before the reconnect.
    Advance(5.0);
    EXPECT_FALSE(log.Contains("Reconnecting to match..."));
    reconnect->CloseCallback();
    // At 30 frames a second this is 57 frames, 1.9 s, and the next call adds 6 more, 2.1 s in
    // total. The two checks thus sit on either side of the 2 s delay.
    Advance(1.9);
    EXPECT_FALSE(log.Contains("Reconnecting to match..."));
    Advance(0.2);
    EXPECT_TRUE(log.Contains("Reconnecting to match..."));
    // The connection runs over a real socket, so its arrival is polled for, with 600 as the limit,
    // and not expected on a fixed frame.
    ASSERT_TRUE(rt.StepUntil([&] { return ServerSideSecret() == kSecret; }, 600));
    // The secret admits a player to the match and must not show up in the log.
    EXPECT_FALSE(log.Contains(kSecret));
    // A reconnect that works must not ask for an application reset; that belongs to the failing
    // case.
    EXPECT_FALSE(Ruvo::Helpers::AppResetManager::ResetRequested());
}

TEST_F(ClientReconnectOfferTest, AHeadlessClientReconnectsWithoutAsking) {
    RecordLastMatch();
    StartClientMatch("battle_royale");
    // MakePopups was not called, so there is no pop-up to ask with and no CloseCallback to wait
    // for.
    manager->ClientLostServer();
    EXPECT_TRUE(log.Contains("No reconnect pop-up: reconnecting without asking"));
    Advance(2.1);
    ASSERT_TRUE(rt.StepUntil([&] { return ServerSideSecret() == kSecret; }, 600));
}

TEST_F(ClientReconnectOfferTest, AReconnectThatCannotStartEndsInTheRestartPopup) {
    MakePopups(true);  // no match recorded
    StartClientMatch("battle_royale");
    manager->ClientLostServer();
    reconnect->CloseCallback();
    Advance(2.1);
    // Closing the pop-up counts as the answer, and by 2.1 s the attempt has been made and refused.
    // The reason given by the failure is carried into the log line.
    EXPECT_TRUE(log.Contains("ClientReconnectOffer: Reconnecting failed: No last match defined, cannot reconnect"));
    EXPECT_TRUE(Ruvo::Helpers::AppResetManager::ResetRequested());
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(PopupTitle(), "Connection failed");
    // A failed attempt must also end the offer.
    EXPECT_FALSE(ClientReconnectOffer::IsOffering());
}

TEST_F(ClientReconnectOfferTest, AMatchAlreadyLeftOffersNoReconnect) {
    // Leaving for the results or out of spectating shuts the layer down, which reports the
    // server as gone: that is no bad connection.
    MakePopups(true);
    RecordLastMatch();
    StartClientMatch("battle_royale");
    EndMatch(0);
    Advance(3.6, 0.05);
    // Without this guard the checks below could pass for the wrong reason, with the match still in
    // place.
    ASSERT_TRUE(manager->ClientMatchRemoved());
    manager->ClientLostServer();
    EXPECT_FALSE(reconnect->IsOpen());
    EXPECT_FALSE(log.Contains("ClientReconnectOffer: Offering"));
    EXPECT_FALSE(log.Contains("MatchManager: Removing the match, reason 0"));
}

TEST_F(ClientReconnectOfferTest, TheTrackersDisconnectRunsTheOffer) {
    MakePopups(true);
    RecordLastMatch();
    Ruvo::Match::InstallShellHooks();
    StartClientMatch("battle_royale");
    auto* tracker = Engine::GameObject::Create("PingTracker")->AddComponent<PingTracker>();
    // Gives the tracker a frame to start, so that it is the current instance before the server is
    // lost.
    rt.Step();
    ASSERT_EQ(PingTracker::Instance(), tracker);
    manager->ClientLostServer();
    EXPECT_TRUE(reconnect->IsOpen());
    // With a tracker present the loss must still lead to a single offer, not one from the tracker
    // and another from the manager.
    EXPECT_EQ(log.Sink().CountContaining("ClientReconnectOffer: Offering"), 1u);
    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 0"));
    rt.Step();
    EXPECT_EQ(PingTracker::Instance(), nullptr);  // its disconnect destroyed it
}

TEST_F(ClientReconnectOfferTest, AnOfferEndsWithTheConnectionServiceItWouldReconnectWith) {
    // An application reset takes the service (and the pop-up's scenes) while the offer waits
    // for its answer: a later lost server must get an offer of its own.
    MakePopups(true);
    RecordLastMatch();
    StartClientMatch("battle_royale");
    manager->ClientLostServer();
    ASSERT_TRUE(ClientReconnectOffer::IsOffering());
    Engine::Destroy(&service->GetGameObject());
    rt.Step();
    EXPECT_FALSE(ClientReconnectOffer::IsOffering());

    // Replaces the destroyed service, which also gives the fixture's destructor a live object to
    // destroy.
    service = MatchNetworkService::CreateNew();
    rt.Step();
    // Called directly because the match has already been left, and a further ClientLostServer
    // would not offer again.
    ClientReconnectOffer::Offer();
    EXPECT_TRUE(ClientReconnectOffer::IsOffering());
    // The log covers the whole test: one entry from the lost server and one from the direct call.
    EXPECT_EQ(log.Sink().CountContaining("ClientReconnectOffer: Offering"), 2u);
}
