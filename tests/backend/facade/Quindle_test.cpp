// The facade and the connector component against the dev backend; the lobby client is a
// recording double.
#include "backend/Quindle.h"

#include <gtest/gtest.h>

#include <string>

#include "backend/http/QuindleWebRequestUtils.h"
#include "backend/simple/QuindleConnector.h"
#include "engine/core/Object.h"
#include "tests/backend/BackendFixture.h"

using namespace Harlo::Quindle;
using Simple::QuindleConnector;
using nlohmann::json;

namespace {

// Counts the calls and answers each Connect with the promise in next, so a test decides when and
// how the lobby connection ends.
class RecordingLobby : public IQuindleLobbyClient {
public:
    int connects = 0, disconnects = 0;
    bool lastForce = false;
    // Resolved from the start, so a login completes unless the test puts another promise here
    // first.
    Engine::Promise<void> next = Engine::Promise<void>::Resolved();
    Engine::Promise<void> Connect(bool force) override {
        ++connects;
        lastForce = force;
        return next;
    }
    void Disconnect() override { ++disconnects; }
    Engine::Promise<json> GQLReply(const std::string&) override { return Engine::Promise<json>::Rejected("unused"); }
};

class FacadeTest : public Testing::BackendFixture {
protected:
    // The factory is set in the constructor, after the base has reset the facade and before SetUp
    // initialises it. It hands out the fixture's own member, so tests can read the counts
    // directly.
    FacadeTest() {
        Quindle::LobbyClientFactory = [this](Core::QuindleClient&) { return &lobby; };
    }
    void SetUp() override {
        // The backend has to run first, because InitFacade asks it for its address.
        BackendFixture::SetUp();
        InitFacade();
    }
    RecordingLobby lobby;
};

// Logs in as an account the backend does not know: status 400 without credentials.
class UnknownAccountAdapter : public ILoginAdapter<Core::LoginResponse> {
public:
    Engine::Promise<std::shared_ptr<Core::LoginResponse>> Connect(Core::BaseQuindleEndpoints& e) override {
        return e.LoginOrRegister.Call("no-such-account");
    }
};

}  // namespace

TEST_F(FacadeTest, InitKeepsTheFirstUrlAndCreatesEachObjectOnce) {
    Core::QuindleClient* client = Quindle::Client();
    // A second Init with another address must change nothing: the client object and its base
    // address stay those of the first.
    Quindle::Init("http://127.0.0.1:9");
    EXPECT_EQ(Quindle::Client(), client);
    EXPECT_EQ(Quindle::Client()->BaseUrl(), backend->HttpUrl());
    EXPECT_EQ(Quindle::Lobby(), &lobby);
    EXPECT_TRUE(Quindle::IsInitialized());
    EXPECT_EQ(Core::QuindleClient::Main(), client);
    EXPECT_EQ(Quindle::ServerLink(), nullptr);
}

TEST_F(FacadeTest, ASuccessfulLoginConnectsTheLobbyWithForceThenResolves) {
    // A new promise is pending. It is put in place before the login, since the double returns
    // whatever next holds when Connect is called.
    lobby.next = Engine::Promise<void>();
    DeviceIdLoginAdapter adapter;
    auto login = Quindle::Connect<Core::LoginResponse>(backend->HttpUrl(), adapter);
    ASSERT_TRUE(PumpUntil([&] { return lobby.connects == 1; }));
    EXPECT_TRUE(lobby.lastForce);
    EXPECT_TRUE(login.IsPending());  // waits for the lobby
    lobby.next.Resolve();
    // No frame is stepped in between: resolving the lobby's promise completes the login at once.
    ASSERT_TRUE(login.IsResolved());
    EXPECT_EQ(login.Value()->status, Responses::QuindleLoginStatus::SUCCESS);

    // One call ends both sides, the lobby connection and the HTTP session.
    Quindle::Disconnect();
    EXPECT_EQ(lobby.disconnects, 1);
    EXPECT_FALSE(Quindle::Client()->IsAuthenticated());
}

TEST_F(FacadeTest, AnotherStatusResolvesAtOnceAndALobbyFailureRejects) {
    UnknownAccountAdapter unknown;
    auto refused = Quindle::Connect<Core::LoginResponse>(backend->HttpUrl(), unknown);
    ASSERT_TRUE(Settle(refused));
    ASSERT_TRUE(refused.IsResolved());
    // A refusal by the backend is a resolved promise with another status, not a rejection, so
    // callers have to check the status. The lobby is left alone in that case.
    EXPECT_EQ(refused.Value()->status, Responses::QuindleLoginStatus::BAD_REQUEST);
    EXPECT_EQ(lobby.connects, 0);

    lobby.next = Engine::Promise<void>::Rejected("Lobby timeout");
    DeviceIdLoginAdapter adapter;
    auto failed = Quindle::Connect<Core::LoginResponse>(backend->HttpUrl(), adapter);
    ASSERT_TRUE(Settle(failed));
    ASSERT_TRUE(failed.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(failed.GetError()), "Lobby timeout");
    EXPECT_TRUE(Quindle::Client()->IsAuthenticated());  // the HTTP session stays filled
}

TEST_F(FacadeTest, CallEndpointPostsTheAuthKeyOrNullBeforeALogin) {
    auto* connector = Engine::GameObject::Create("Connector")->AddComponent<QuindleConnector>();
    // Set before the first frame, so that the connector does not log in by itself and the first
    // call below goes out without a session.
    connector->_connectOnStart = false;
    connector->SetQuindleUrl(backend->HttpUrl());
    rt.Step();
    ASSERT_EQ(QuindleConnector::Main(), connector);

    auto before = Ruvo::Utils::QuindleWebRequestUtils::CallEndpoint("claim_pending_ad_rewards", http.get());
    // Only the end of the call is awaited; whether the backend accepts it without a key is left
    // open.
    ASSERT_TRUE(Settle(before));
    EXPECT_TRUE(log.Contains("Calling endpoint claim_pending_ad_rewards from url " + backend->HttpUrl() +
                             "/api/claim_pending_ad_rewards"));
    auto login = connector->Connect(QuindleConnector::LoginAdapterType::GeneratedId);
    ASSERT_TRUE(Settle(login));
    ASSERT_TRUE(login.IsResolved()) << Engine::ErrorMessage(login.GetError());
    auto after = Ruvo::Utils::QuindleWebRequestUtils::CallEndpoint("claim_pending_ad_rewards", http.get());
    ASSERT_TRUE(Settle(after));
    EXPECT_EQ(after.Value().status, 200);

    // The backend lists the bodies it received for this path in order of arrival, so index 0 is
    // the call before the login and index 1 the one after.
    const json bodies = backend->Get("/__test/http_bodies", {{"path", "/api/claim_pending_ad_rewards"}});
    ASSERT_EQ(bodies.size(), 2u);
    // Before a login the key is present with null, not left out.
    EXPECT_EQ(bodies[0]["body"], json({{"auth", nullptr}}));
    EXPECT_EQ(bodies[1]["body"], json({{"auth", *Quindle::Client()->Session().AuthKey}}));
}

TEST_F(FacadeTest, OneMainConnectorAndAdapterChoice) {
    auto* first = Engine::GameObject::Create("First")->AddComponent<QuindleConnector>();
    auto* second = Engine::GameObject::Create("Second")->AddComponent<QuindleConnector>();
    auto* helper = Engine::GameObject::Create("Helper")->AddComponent<QuindleConnector>();
    // These settings must be in place before the first frame, when the connectors choose their
    // main one.
    for (auto* c : {first, second, helper}) c->_connectOnStart = false;
    helper->_isMain = false;
    // The handles give null once their object is destroyed, while the plain pointer to the second
    // connector must not be used after the frames below.
    Engine::Handle<Engine::GameObject> secondObject(&second->GetGameObject());
    Engine::Handle<Engine::GameObject> helperObject(&helper->GetGameObject());
    rt.StepFrames(2);
    // The first connector stays the main one and the second is destroyed with its object. The
    // helper survives because it does not claim to be main.
    EXPECT_EQ(QuindleConnector::Main(), first);
    EXPECT_EQ(secondObject.Get(), nullptr);
    EXPECT_NE(helperObject.Get(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "Duplicate Main QuindleConnector. Don't return to the scene that creates the QuindleConnector"));

    // A type without an adapter throws here, with the type's name in the message.
    try {
        QuindleConnector::GetLoginAdapter(QuindleConnector::LoginAdapterType::UserPasswordWithRegister);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unknown login adapter: UserPasswordWithRegister");
    }
    EXPECT_NE(dynamic_cast<GeneratedIdLoginAdapter*>(
                  QuindleConnector::GetLoginAdapter(QuindleConnector::LoginAdapterType::GeneratedId).get()),
              nullptr);
    // Connect reports a refusal through its promise and does not throw.
    auto refused = first->Connect(QuindleConnector::LoginAdapterType::Steam);
    EXPECT_TRUE(refused.IsRejected());

    first->DestroySelf();
    rt.Step();
    EXPECT_EQ(QuindleConnector::Main(), nullptr);
    // Destroying the main connector disconnects the lobby. The total of 1 also shows that removing
    // the duplicate did not.
    EXPECT_EQ(lobby.disconnects, 1);
}
