#include "engine/core/Secrets.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace Engine;

TEST(Secrets, SensitiveNames) {
    for (const char* name : {"auth_key", "Authorization", "match_secret", "password", "X-Api-Key", "session_id",
                             "prize_code", "access_token", "Cookie"})
        EXPECT_TRUE(Secrets::IsSensitiveName(name)) << name;
    for (const char* name : {"name", "status", "keys_count", "monkeys", "character_index", ""})
        EXPECT_FALSE(Secrets::IsSensitiveName(name)) << name;
}

TEST(Secrets, RedactMasksValuesOfSensitiveNamesOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (auto c : {
             Case{R"({"auth_key": "s3cr3t", "name": "Ann"})", R"({"auth_key": "***", "name": "Ann"})"},
             Case{R"({"match_secret":"a\"b","n":1})", R"({"match_secret":"***","n":1})"},
             Case{R"({"secret": 12345, "x": true})", R"({"secret": ***, "x": true})"},
             Case{"GET /login?device_id=1&auth_key=abc&v=2", "GET /login?device_id=1&auth_key=***&v=2"},
             Case{"password=hunter2 done", "password=*** done"},
             Case{"Quindle: Lobby: Client: Reconnecting...", "Quindle: Lobby: Client: Reconnecting..."},
             Case{"no secrets here", "no secrets here"},
             Case{R"({"keys": 3, "monkey": "x"})", R"({"keys": 3, "monkey": "x"})"},
         })
        EXPECT_EQ(Secrets::Redact(c.in), c.out) << c.in;
    EXPECT_EQ(Secrets::MaskIfSensitive("Authorization", "Bearer x"), "***");
    EXPECT_EQ(Secrets::MaskIfSensitive("Content-Type", "text/plain"), "text/plain");
}

TEST(Secrets, TheLogNeverWritesThem) {
    ScopedLogCapture log;
    Log::Info(R"(Sending {"auth_key":"k-123","name":"Ann"})");
    EXPECT_FALSE(log.Contains("k-123"));
    EXPECT_TRUE(log.Contains("Ann"));
}
