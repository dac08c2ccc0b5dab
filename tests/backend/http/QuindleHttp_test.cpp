// The HTTP side of the backend client against the dev backend over real HTTP: logins, the
// session, authenticated calls, failures and the notices they raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/Quindle.h"
#include "backend/http/LoginAdapters.h"
#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "backend/listeners/IQuindleLoginHandler.h"
#include "backend/utils/ListenerUtils.h"
#include "backend/utils/QuindleUtils.h"
#include "engine/core/Object.h"
#include "engine/prefs/DeviceIdentifier.h"
#include "tests/backend/BackendFixture.h"

using namespace Harlo::Quindle;
using Core::LoginResponse;
using Utils::ListenerUtils;

namespace {

// Counts per kind of notice, so a test sees both a missing notice and one delivered twice.
struct Notices {
    int relogin = 0, loginFailed = 0, loginComplete = 0;
    std::string lastError, lastAccount;
};

class NoticeListener : public IQuindleLobbyAuthenticationHandler, public IQuindleLoginHandler<LoginResponse> {
public:
    Notices n;
    void OnQuindleLobbyAuthenticated(const Lobby::BaseQuindleLobbyResponse&) override {}
    void OnQuindleLobbyAuthenticationFailed(Lobby::QuindleResponseStatus) override {}
    void OnQuindleReloginRequested() override { ++n.relogin; }
    void OnQuindleLoginComplete(const LoginResponse& r) override {
        ++n.loginComplete;
        // The account id is optional in a reply; a missing one is recorded as "".
        n.lastAccount = r.id.value_or("");
    }
    void OnQuindleLoginFailed(const Engine::Error& e) override {
        ++n.loginFailed;
        n.lastError = Engine::ErrorMessage(e);
    }
};

// The same listener as a scene component. The fixture never registers it, so its counts show that
// notices also reach components found in the scene.
class NoticeComponent : public Engine::Component, public NoticeListener {};

// Puts one listener of each kind in place before the facade is initialised; each test calls
// InitFacade itself.
class QuindleHttp : public Testing::BackendFixture {
protected:
    QuindleHttp() {
        plain = std::make_unique<NoticeListener>();
        ListenerUtils::Register(plain.get());
        component = Engine::GameObject::Create("Listener")->AddComponent<NoticeComponent>();
    }
    // Runs before the members are destroyed, so the registered pointer is withdrawn while its
    // listener still exists.
    ~QuindleHttp() override { ListenerUtils::Unregister(plain.get()); }

    // Counts the logged sends to a path, retries included, since the log was last cleared. It
    // matches part of a line, so a longer path with the same beginning would count too.
    size_t Sent(const std::string& path) { return log.Sink().CountContaining(" to " + backend->HttpUrl() + path); }

    std::unique_ptr<NoticeListener> plain;
    NoticeComponent* component = nullptr;
};

}  // namespace

TEST_F(QuindleHttp, AnEmptySessionRegistersThenLogsInWithTheStoredAccountId) {
    InitFacade();
    GeneratedIdLoginAdapter adapter;
    // The preferences are in a new temporary folder, so no account id is stored yet and the
    // adapter has to register.
    auto first = adapter.Connect(*Quindle::Endpoints());
    ASSERT_TRUE(Settle(first));
    ASSERT_TRUE(first.IsResolved()) << Engine::ErrorMessage(first.GetError());
    EXPECT_EQ(Sent("/register"), 1u);
    EXPECT_EQ(Sent("/login"), 0u);
    const std::string accountId = first.Value()->id.value_or("");
    ASSERT_FALSE(accountId.empty());
    // The stored id is what makes the second login possible without registering.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(GeneratedIdLoginAdapter::AccountIdKey), accountId);
    EXPECT_TRUE(Quindle::Client()->IsAuthenticated());
    EXPECT_EQ(Quindle::Client()->Session().AccountId, accountId);
    EXPECT_EQ(component->n.loginComplete, 1);
    EXPECT_EQ(plain->n.lastAccount, accountId);

    // The next start: an empty session again, the stored id logs in without registering.
    Quindle::Client()->Disconnect();
    EXPECT_FALSE(Quindle::Client()->IsAuthenticated());
    auto second = adapter.Connect(*Quindle::Endpoints());
    ASSERT_TRUE(Settle(second));
    ASSERT_TRUE(second.IsResolved()) << Engine::ErrorMessage(second.GetError());
    // The log is not cleared between the logins, so an unchanged total of 1 means that no second
    // registration was sent.
    EXPECT_EQ(Sent("/register"), 1u);
    EXPECT_EQ(Sent("/login"), 1u);
    EXPECT_EQ(second.Value()->id, accountId);
    EXPECT_TRUE(log.Contains("Got quindle login response, status SUCCESS"));

    // An authenticated call carries the session's credentials.
    auto rename = std::make_shared<Core::UpdateNameRequest>();
    rename->name = "Ann";
    auto update = Quindle::Endpoints()->Generic.Call<Core::BaseResponse>(rename);
    ASSERT_TRUE(Settle(update));
    ASSERT_TRUE(update.IsResolved()) << Engine::ErrorMessage(update.GetError());
    // Read from the backend's own account, which shows that the call took effect and not only that
    // it was answered.
    EXPECT_EQ(backend->Get("/__test/account", {{"id", accountId}})["name"], "Ann");
    EXPECT_EQ(component->n.relogin, 0);
}

TEST_F(QuindleHttp, AfterDisconnectAnAuthenticatedCallIsRefusedWithNothingSent) {
    InitFacade();
    // A real login comes first, so the refusal below is due to Disconnect and not to a session
    // that never existed.
    auto login = Quindle::Endpoints()->LoginOrRegister.Call();
    ASSERT_TRUE(Settle(login));
    ASSERT_TRUE(Quindle::Client()->IsAuthenticated());
    Quindle::Disconnect();
    EXPECT_FALSE(Quindle::Client()->IsAuthenticated());
    auto* communicator = Quindle::Client()->Communicator();
    // Taken after the login, whose own requests have already moved the sequence.
    const int before = communicator->lastRequestSequence;
    // The login logged its sends too; without clearing them the check for "Sending request" would
    // find those.
    log.Sink().Clear();

    auto call = Quindle::Endpoints()->Generic.Call<Core::BaseResponse>(std::make_shared<Core::SetTutorialRequest>());
    // Rejected on return, without stepping a frame, because the missing session is noticed before
    // any request is made.
    ASSERT_TRUE(call.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(call.GetError()), "Not authenticated");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Quindle not authenticated"));
    EXPECT_EQ(communicator->lastRequestSequence, before);  // nothing sent
    EXPECT_FALSE(log.Contains("Sending request"));
    EXPECT_EQ(Quindle::Client()->Communicator(), communicator);  // the communicator stays
    // One relogin notice, to the registered object and to the scene component.
    EXPECT_EQ(plain->n.relogin, 1);
    EXPECT_EQ(component->n.relogin, 1);
    EXPECT_EQ(component->n.loginFailed, 0);
}

TEST_F(QuindleHttp, AnHttp500GivesTheCommunicatorsRetriesThenReloginAndLoginFailed) {
    InitFacade();
    // Ten failures are more than the four attempts made, so no retry can succeed.
    backend->Post("/__test/http_fail", {{"path", "/login"}, {"count", 10}});
    auto login = Quindle::Endpoints()->LoginOrRegister.Call("some-account");
    ASSERT_TRUE(Settle(login));
    ASSERT_TRUE(login.IsRejected());
    EXPECT_NE(Engine::ErrorMessage(login.GetError()).find("500"), std::string::npos)
        << Engine::ErrorMessage(login.GetError());
    EXPECT_EQ(Sent("/login"), 4u);  // the first attempt and three retries
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Reconnecting due to "));
    // The two pointers have different types, and the casts bring them to the common base that the
    // list needs. Both listeners must get each notice once, however many attempts were made.
    for (NoticeListener* l : {static_cast<NoticeListener*>(plain.get()), static_cast<NoticeListener*>(component)}) {
        EXPECT_EQ(l->n.relogin, 1);
        EXPECT_EQ(l->n.loginFailed, 1);
        EXPECT_EQ(l->n.loginComplete, 0);
        // The notice carries the same error text as the rejected promise.
        EXPECT_EQ(l->n.lastError, Engine::ErrorMessage(login.GetError()));
    }
    EXPECT_FALSE(Quindle::Client()->IsAuthenticated());
}

TEST_F(QuindleHttp, TheDeviceLoginSendsTheSameStoredDeviceIdentifierAndStoresNoAccount) {
    InitFacade();
    DeviceIdLoginAdapter adapter;
    auto a = adapter.Connect(*Quindle::Endpoints());
    ASSERT_TRUE(Settle(a));
    ASSERT_TRUE(a.IsResolved()) << Engine::ErrorMessage(a.GetError());
    // Empties the session, so the second Connect has to identify the device again.
    Quindle::Disconnect();
    auto b = adapter.Connect(*Quindle::Endpoints());
    ASSERT_TRUE(Settle(b));
    ASSERT_TRUE(b.IsResolved());
    EXPECT_EQ(a.Value()->id, b.Value()->id);  // the same device, the same account
    const auto account = backend->Get("/__test/account", {{"id", *a.Value()->id}});
    EXPECT_EQ(account["device_id"], Engine::DeviceIdentifier::Get());
    EXPECT_TRUE(Engine::DeviceIdentifier::IsUuid(account["device_id"]));
    // This key belongs to the generated id login. The device login leaves it unset, so it cannot
    // change which account that adapter would use later.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(GeneratedIdLoginAdapter::AccountIdKey));
}

TEST_F(QuindleHttp, ALoginReplyFillsTheSessionWhateverItsStatus) {
    InitFacade();
    // An unknown account: the backend answers BAD_REQUEST without credentials.
    auto login = Quindle::Endpoints()->LoginOrRegister.Call("no-such-account");
    ASSERT_TRUE(Settle(login));
    ASSERT_TRUE(login.IsResolved());
    // The promise resolves because a reply arrived; the refusal shows only in the status.
    EXPECT_EQ(login.Value()->status, Responses::QuindleLoginStatus::BAD_REQUEST);
    EXPECT_FALSE(Quindle::Client()->IsAuthenticated());
    // The session keeps the reply even without credentials, so a stored reply is no sign of being
    // logged in; IsAuthenticated is.
    EXPECT_TRUE(Quindle::Client()->Session().LoginResponse != nullptr);
    EXPECT_TRUE(log.Contains("Got quindle login response, status BAD_REQUEST"));
    // The complete notice is raised for a refused login too, so a listener has to look at the
    // status.
    EXPECT_EQ(component->n.loginComplete, 1);
}

TEST_F(QuindleHttp, ResolvingAddresses) {
    // Address literals, IPv6 and IPv4 alike, resolve at once and come back unchanged, with no
    // frame stepped.
    auto literal = QuindleUtils::ResolveIpFromAddress("::1");
    ASSERT_TRUE(literal.IsResolved());
    EXPECT_EQ(literal.Value(), "::1");
    auto v4 = QuindleUtils::ResolveIpFromAddress("127.0.0.1");
    ASSERT_TRUE(v4.IsResolved());
    EXPECT_EQ(v4.Value(), "127.0.0.1");
    // The top-level name "invalid" is reserved and never resolves, so the failure does not depend
    // on the network. A host name is looked up in the background, hence the wait.
    auto unknown = QuindleUtils::ResolveIpFromAddress("no-such-host.invalid");
    ASSERT_TRUE(PumpUntil([&] { return !unknown.IsPending(); }));
    ASSERT_TRUE(unknown.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(unknown.GetError()), "Unable to resolve host: no-such-host.invalid");
}
