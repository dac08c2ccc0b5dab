/*
 * Checks which server certificates the HTTP client accepts. Each test starts a local TLS server
 * with a certificate chosen for the case, sends requests through a client with a given CA bundle
 * and looks at the response. Where a refusal is followed by a check that the server recorded no
 * request, it shows that the connection failed before any HTTP was exchanged.
 */
#include <gtest/gtest.h>

#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestCertificates.h"
#include "tests/engine/http/TestHttpServer.h"

namespace Engine {
namespace {

using Testing::LocalSettings;
using Testing::SendAndWait;
using Testing::SubjectNames;
using Testing::TestCertificateAuthority;
using Testing::TestHttpRequest;
using Testing::TestHttpResponse;
using Testing::TestHttpServer;

// Answers with method, space and body, so a GET without a body comes back as "GET " with the space
// at its end.
TestHttpResponse Echo(const TestHttpRequest& req) {
    auto r = TestHttpResponse::Text(200, "OK", req.method + " " + req.body);
    r.headers = {{"X-Secure", "yes"}};
    return r;
}

// Holds the name and the address the tests connect to, since a certificate lists the two kinds
// separately.
const SubjectNames kLocal{{"localhost"}, {"127.0.0.1"}};

class HttpClientTlsTest : public ::testing::Test {
protected:
    TestCertificateAuthority ca;

    // Trusts the CA made for this test, which no system bundle contains.
    HttpClientSettings TrustingTestCa() {
        HttpClientSettings s = LocalSettings();
        s.caBundlePath = ca.CertificateFile();
        return s;
    }
};

TEST_F(HttpClientTlsTest, ACertificateFromATrustedCaIsAccepted) {
    TestHttpServer server(Echo, ca.Issue("localhost", kLocal));
    HttpClient client(TrustingTestCa());

    HttpResponse byIp = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    ASSERT_TRUE(byIp.Ok()) << byIp.error;
    EXPECT_EQ(byIp.BodyText(), "GET ");
    EXPECT_EQ(byIp.headers.GetOr("X-Secure", ""), "yes");

    // The same server by name: now the certificate's host name has to match, not its address.
    HttpResponse byName = SendAndWait(client, HttpRequest::Get(server.Url("/", "localhost")));
    ASSERT_TRUE(byName.Ok()) << byName.error;

    HttpResponse post = SendAndWait(client, HttpRequest::Post(server.Url("/"), std::string_view("{\"a\":1}")));
    ASSERT_TRUE(post.Ok()) << post.error;
    EXPECT_EQ(post.BodyText(), "POST {\"a\":1}");
    EXPECT_EQ(server.HandshakeFailures(), 0u);
}

TEST_F(HttpClientTlsTest, ASelfSignedCertificateIsRefused) {
    // The names are right and the client has a working bundle, so the missing signature of a
    // trusted CA is what must cause the refusal.
    TestHttpServer server(Echo, Testing::MakeSelfSigned("localhost", kLocal));
    HttpClient client(TrustingTestCa());
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::TlsFailed) << r.error;
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(server.Requests().empty());

    // Nor with the system's CA bundle.
    HttpClient system(LocalSettings());
    EXPECT_EQ(SendAndWait(system, HttpRequest::Get(server.Url("/"))).code, HttpErrorCode::TlsFailed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTlsTest, ACertificateFromAnUntrustedCaIsRefused) {
    TestHttpServer server(Echo, ca.Issue("localhost", kLocal));
    HttpClient system(LocalSettings());
    HttpResponse r = SendAndWait(system, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(r.code, HttpErrorCode::TlsFailed) << r.error;

    // A valid bundle with the wrong issuer, as opposed to the system's bundle above.
    TestCertificateAuthority other("another test CA");
    HttpClientSettings s = LocalSettings();
    s.caBundlePath = other.CertificateFile();
    HttpClient trustingOther(s);
    EXPECT_EQ(SendAndWait(trustingOther, HttpRequest::Get(server.Url("/"))).code, HttpErrorCode::TlsFailed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTlsTest, ACertificateForAnotherHostIsRefused) {
    // The issuer is trusted here and just the names differ, so both requests must fail on the host
    // check.
    TestHttpServer server(Echo, ca.Issue("other.test", SubjectNames{{"other.test"}, {"10.1.2.3"}}));
    HttpClient client(TrustingTestCa());
    HttpResponse byIp = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(byIp.code, HttpErrorCode::TlsFailed) << byIp.error;
    HttpResponse byName = SendAndWait(client, HttpRequest::Get(server.Url("/", "localhost")));
    EXPECT_EQ(byName.code, HttpErrorCode::TlsFailed) << byName.error;
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTlsTest, AMissingCaBundleFileFailsAsTls) {
    TestHttpServer server(Echo, ca.Issue("localhost", kLocal));
    HttpClientSettings s = LocalSettings();
    // The certificate itself would pass. An unreadable bundle must show up in the response as a
    // TLS failure, not as an exception from the constructor or a connection without checks.
    s.caBundlePath = "/nonexistent/ca.pem";
    HttpClient client(s);
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::TlsFailed) << r.error;
}

}  // namespace
}  // namespace Engine
