/*
 * Exercises request and response objects without a network, by building them in memory and reading
 * back their text, bytes and headers. Requests are checked through the method, body and header
 * list they report. Responses are fed by hand through Process, which takes the bytes, an optional
 * error and the headers and decides whether the body gets processed. The last tests cover how
 * header names are matched and joined and which values the printed form hides.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/http/HttpHeaders.h"
#include "foundation/korvel/net/WWWRequest.h"
#include "foundation/korvel/net/WWWResponse.h"

using namespace Korvel::Net;

namespace {

// Overrides the method and the text but not GetBytes, so a test can see the base class derive the
// bytes from the text. The é takes two bytes in UTF-8, which makes the byte count differ from the
// character count.
class TextRequest : public AbstractWWWRequest {
public:
    WWWMethod GetMethod() const override { return WWWMethod::POST; }
    std::string GetString() const override { return "{\"é\":1}"; }
};

// Counts the calls that Process makes to the protected ProcessBody hook, so a test can tell a
// skipped body from an empty one.
class CountingResponse : public AbstractWWWResponse {
public:
    int parsed = 0;

protected:
    void ProcessBody(const std::string& text) override {
        ++parsed;
        lastText = text;
    }

public:
    std::string lastText;
};

TEST(WWWRequestTest, TextFormsListTheHeadersButNeverTheBody) {
    TextRequest request;
    EXPECT_EQ(request.ToString(), "Request:\n\tHeaders:");
    request.AddHeader("Content-Type", "text/plain");
    request.AddHeader("X-Mode", "1");
    request.AddHeader("content-type", "application/json");  // replaces, in place
    EXPECT_EQ(request.ToString(), "Request:\n\tHeaders:\n\tContent-Type: application/json\n\tX-Mode: 1");
    const std::string text = request.GetString();
    EXPECT_EQ(request.GetBytes(), Bytes(text.begin(), text.end())) << "the bytes are the UTF-8 text";
}

TEST(WWWRequestTest, SimpleAndFormRequests) {
    // The constructor picks the method: without bytes the request is a GET with an empty body,
    // with bytes it is a POST.
    SimpleWWWRequest get;
    EXPECT_EQ(get.GetMethod(), WWWMethod::GET);
    EXPECT_TRUE(get.GetBytes().empty());
    EXPECT_THROW(get.GetString(), std::logic_error) << "a byte request has no text form";
    SimpleWWWRequest post(Bytes{0, 1, 2});
    EXPECT_EQ(post.GetMethod(), WWWMethod::POST);
    EXPECT_EQ(post.GetBytes(), (Bytes{0, 1, 2}));

    FORMWWWRequest form;
    form.Form.AddField("name", "Ava Stone");
    form.Form.AddField("q", "a&b=c");
    EXPECT_EQ(form.GetMethod(), WWWMethod::POST);
    // A space becomes %20 and not a plus sign. The & and = inside the second value are escaped
    // too, since unescaped they would read as a field separator and a key-value separator.
    EXPECT_EQ(form.GetString(), "name=Ava%20Stone&q=a%26b%3Dc");
    EXPECT_EQ(form.GetHeaders().Get("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(WWWResponseTest, OnlyASuccessfulTransferHasItsBodyProcessed) {
    struct Case {
        std::optional<std::string> error;
        bool isError;
        int parsed;
    };
    // An error that is present but empty counts as success, just like no error. Code that tests
    // only whether the optional has a value would get the second case wrong.
    for (const Case& c : {Case{std::nullopt, false, 1}, Case{std::string(), false, 1}, Case{std::string("HTTP 500"), true, 0}}) {
        CountingResponse response;
        HeaderDict headers;
        headers.Set("X-A", "1");
        response.Process(Bytes{'o', 'k'}, c.error, headers);
        EXPECT_EQ(response.IsError(), c.isError);
        EXPECT_EQ(response.parsed, c.parsed);
        EXPECT_EQ(response.Data().has_value(), !c.isError) << "a failed transfer leaves Data missing";
        EXPECT_EQ(response.GetError(), c.error.value_or(""));
        // The headers are kept for the failed case as well, so they can still be read after an
        // error.
        EXPECT_EQ(response.ToString(), "Response:\n\tHeaders:\n\tX-A: 1");
    }
    CountingResponse bare;
    bare.Process({}, std::nullopt, HeaderDict());
    EXPECT_EQ(bare.ToString(), "Response:");
}

TEST(WWWResponseTest, RawResponsesKeepBytesAndUnparsedOnesFail) {
    WWWResponse raw;
    raw.Process(Bytes{0xff, 0x00}, std::nullopt, HeaderDict());
    EXPECT_EQ(raw.Body(), (Bytes{0xff, 0x00}));
    // ProcessBody is not overridden here, and the base version throws, so a subclass has to say
    // how its body is handled.
    class Unparsed : public AbstractWWWResponse {} unparsed;
    EXPECT_THROW(unparsed.Process(Bytes{'x'}, std::nullopt, HeaderDict()), std::logic_error);
}

TEST(HeaderDictTest, RepeatedResponseFieldsAreJoined) {
    Engine::HttpHeaders fields;
    fields.Add("Set-Cookie", "a=1");
    fields.Add("X-One", "1");
    fields.Add("set-cookie", "b=2");
    HeaderDict dict(fields);
    // Names match without regard to case, so the two cookie fields share one entry and three added
    // fields give a count of 2.
    EXPECT_EQ(dict.Count(), 2u);
    EXPECT_EQ(dict.Get("SET-COOKIE"), "a=1, b=2");
    // The cast picks the constructor that takes a pointer; a null source gives an empty dictionary
    // and does not fail.
    EXPECT_TRUE(HeaderDict(static_cast<const HeaderDict*>(nullptr)).Empty());
    EXPECT_EQ(HeaderDict(&dict).Get("x-one"), "1");
}

}  // namespace

TEST(WWWRequestTest, TextFormsMaskSecretHeaderValues) {
    Korvel::Net::SimpleWWWRequest request;
    request.AddHeader("Authorization", "Bearer abc123");
    request.AddHeader("X-Auth-Key", "k-9");
    request.AddHeader("Accept", "application/json");
    // Authorization and X-Auth-Key lose their values in the printed form, while an ordinary header
    // such as Accept is printed in full.
    std::string text = request.ToString();
    EXPECT_EQ(text.find("abc123"), std::string::npos);
    EXPECT_EQ(text.find("k-9"), std::string::npos);
    EXPECT_NE(text.find("Accept: application/json"), std::string::npos);
}
