/*
 * Checks that values are judged secret by the name beside them and masked in text. IsSensitiveName
 * decides on a name alone, MaskIfSensitive applies this to one name and value, and Redact finds
 * such pairs inside JSON, query strings, plain text and Base64 payloads. A captured log shows that
 * messages leave the secrets out too. The Base64 helpers are tested here as well, since a masked
 * payload has to decode and encode again without loss.
 */
#include "engine/core/Secrets.h"

#include <gtest/gtest.h>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"

using namespace Engine;

// Case and separators make no difference, but a plain substring match would be too wide: "token"
// is a secret while "tokens" and "BoxTokens" are counters, and "monkeys" contains "key". The empty
// name counts as not sensitive.
TEST(Secrets, SensitiveNames) {
    // Secrets: auth keys, match secrets, prize codes, connect tokens, link ids, credentials.
    for (const char* name : {"auth_key", "auth", "Authorization", "match_secret", "MatchSecret", "secret_prize_code",
                             "prizeCode", "password", "X-Api-Key", "apiKey", "session_id", "prize_code",
                             "access_token", "token", "connect_token", "ConnectToken", "PlayerConnectionToken",
                             "X-Auth-Token", "serverlinkId", "server_link_id", "RUVO_SERVERLINK_ID", "Cookie"})
        EXPECT_TRUE(Secrets::IsSensitiveName(name)) << name;
    // Game counters and plain names, however close to a secret's name they come.
    for (const char* name : {"name", "status", "keys_count", "monkeys", "character_index", "BoxTokens", "box_tokens",
                             "tokens", "Tokens", "tokens_after", "golden_tokens_after", "box_token_cost",
                             "TokensPerBox", "new_tokens_amount", "team_winner_box_tokens", "serverlinkUrl",
                             "link", ""})
        EXPECT_FALSE(Secrets::IsSensitiveName(name)) << name;
}

TEST(Secrets, RedactMasksValuesOfSensitiveNamesOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (auto c : {
             // Only the value changes; the name, quotes and spacing stay. An escaped quote does
             // not end a value, so a\"b is masked whole, and a bare number becomes a bare ***.
             Case{R"({"auth_key": "s3cr3t", "name": "Ann"})", R"({"auth_key": "***", "name": "Ann"})"},
             Case{R"({"match_secret":"a\"b","n":1})", R"({"match_secret":"***","n":1})"},
             Case{R"({"secret": 12345, "x": true})", R"({"secret": ***, "x": true})"},
             Case{"GET /login?device_id=1&auth_key=abc&v=2", "GET /login?device_id=1&auth_key=***&v=2"},
             Case{"password=hunter2 done", "password=*** done"},
             Case{"Quindle: Lobby: Client: Reconnecting...", "Quindle: Lobby: Client: Reconnecting..."},
             Case{"no secrets here", "no secrets here"},
             Case{R"({"keys": 3, "monkey": "x"})", R"({"keys": 3, "monkey": "x"})"},
             Case{R"({"BoxTokens":3,"box_tokens":2,"tokens_after":9})", R"({"BoxTokens":3,"box_tokens":2,"tokens_after":9})"},
             Case{R"({"token":"c-1","BoxTokens":3})", R"({"token":"***","BoxTokens":3})"},
             Case{"connect?serverlinkId=srv-7&box_tokens=4", "connect?serverlinkId=***&box_tokens=4"},
         })
        EXPECT_EQ(Secrets::Redact(c.in), c.out) << c.in;
    // The whole value goes, including the "Bearer" scheme word.
    EXPECT_EQ(Secrets::MaskIfSensitive("Authorization", "Bearer x"), "***");
    EXPECT_EQ(Secrets::MaskIfSensitive("Content-Type", "text/plain"), "text/plain");
}

TEST(Secrets, TheLogNeverWritesThem) {
    ScopedLogCapture log;
    Log::Info(R"(Sending {"auth_key":"k-123","name":"Ann"})");
    EXPECT_FALSE(log.Contains("k-123"));
    // The rest of the message must survive, so dropping the whole line would not pass.
    EXPECT_TRUE(log.Contains("Ann"));
}

TEST(Secrets, Base64PayloadsAreDecodedMaskedAndPutBackMasked) {
    const std::string secretJson = R"({"auth_key":"k-9876","id":"acc-1"})";
    const std::string payload = Base64::Encode(secretJson);
    const std::string redacted = Secrets::Redact("Got response: \"" + payload + "\"");
    // The mask changes the payload's length: 34 bytes of JSON become 31, so 48 Base64 characters
    // become 44.
    EXPECT_EQ(redacted, "Got response: \"" + Base64::Encode(R"({"auth_key":"***","id":"acc-1"})") + "\"");

    // A payload inside a payload (an envelope), and a secret in an escaped JSON text.
    const std::string inner = Base64::Encode(R"({"secret_prize_code":"PRIZE-42"})");
    // The prize code shows only after two decodings, so masking has to go on inside a decoded
    // payload.
    const std::string outer = Base64::Encode(R"({"name":"msg","payload":")" + inner + R"("})");
    // Here the quotes around the name and value carry backslashes, because the JSON is itself a
    // string value.
    const std::string config = Base64::Encode(R"({"config":"{\"secret\":\"join-77\",\"n\":2}"})");
    for (const std::string& line : {Secrets::Redact("[" + outer + "]"), Secrets::Redact(config)}) {
        for (const char* needle : {"PRIZE-42", "join-77"}) {
            EXPECT_EQ(line.find(needle), std::string::npos) << line;
            // Nor in any Base64 run of the line.
            for (size_t i = 0; i + 4 <= line.size(); ++i)
                for (size_t len = 4; i + len <= line.size(); len += 4)
                    if (auto d = Base64::Decode(std::string_view(line).substr(i, len))) {
                        EXPECT_EQ(d->find(needle), std::string::npos) << *d;
                    }
        }
    }

    // Payloads without secrets, words and binary-looking runs stay as they were.
    const std::string plain = Base64::Encode(R"({"seq":5,"name":"Ann"})");
    for (const std::string& text : {plain, std::string("Initializing match, waiting..."),
                                    std::string("eyJzZXEiOjV9"), std::string("AAAAAAAAAAAAAAAA")})
        EXPECT_EQ(Secrets::Redact(text), text);
}

TEST(Secrets, Base64RoundTripsAndRejectsNonCanonicalText) {
    // Lengths 0 to 6 cover each padding case: "f" gives "Zg==", "fo" gives "Zm8=" and "foo" gives
    // "Zm9v".
    for (const char* s : {"", "f", "fo", "foo", "foob", "fooba", "foobar", "{\"seq\":5}"})
        EXPECT_EQ(Base64::Decode(Base64::Encode(s)), std::string(s)) << s;
    EXPECT_EQ(Base64::Encode("{\"seq\":5}"), "eyJzZXEiOjV9");
    // "Zh==" has good length and padding, but its unused low bits are not zero; the canonical text
    // for that byte is "Zg==".
    for (const char* bad : {"a", "abc", "ab=c", "a===", "Zh==", "@@@@", "eyJ zZX"})
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
}
