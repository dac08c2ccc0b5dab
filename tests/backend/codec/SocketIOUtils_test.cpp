/*
 * Checks the encoding of socket messages: a record becomes JSON text, then Base64, and decoding
 * first strips the quotes or brackets around an argument and then undoes both steps. The trim is
 * either named by the caller or detected from the first character. Replies are built by hand by
 * passing JSON text to Serialize, which encodes it as it stands. The remaining tests cover
 * malformed input and what may appear in the log.
 */
#include "backend/codec/SocketIOUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "engine/core/Log.h"

using namespace Harlo::Quindle::Utils;
using Harlo::Quindle::Lobby::BaseQuindleLobbyResponse;
using Harlo::Quindle::Lobby::QuindleResponseStatus;

namespace {

// The struct's name is part of an expectation: the error logged for JSON that does not fit
// contains it.
struct AckSequenceRequest {
    int seq = 0;
    QUINDLE_FIELDS(AckSequenceRequest, seq)
};

struct NamedRequest {
    std::string name;
    QUINDLE_FIELDS(NamedRequest, name)
};

// The initial 7 shows whether a reply without this key leaves the member alone.
struct Reply : BaseQuindleLobbyResponse {
    int extra = 7;
    QUINDLE_FIELDS_DERIVED(Reply, BaseQuindleLobbyResponse, extra)
};

}  // namespace

TEST(SocketIOUtils, EncodesARecordAsBase64OfItsJson) {
    Engine::ScopedLogCapture log;
    // The nine characters of {"seq":5} make exactly twelve Base64 characters, so there is no
    // padding.
    EXPECT_EQ(SocketIOUtils::Serialize(AckSequenceRequest{5}), "eyJzZXEiOjV9");
    EXPECT_TRUE(log.Contains(R"(Encoding: {"seq":5})"));
}

TEST(SocketIOUtils, DecodesEveryArgumentFormAlike) {
    struct Case {
        const char* name;
        std::string data;
        DataTrimType trim;
    };
    const std::string payload = "eyJzZXEiOjV9";
    // All forms wrap the same payload: quotes cost one character at each end, a bracket with a
    // quote two. In the line break case the break is still there after the trim, so the Base64
    // step has to tolerate it.
    for (const Case& c : {
             Case{"event argument (quoted)", "\"" + payload + "\"", DataTrimType::Auto},
             Case{"acknowledgement (bracketed)", "[\"" + payload + "\"]", DataTrimType::Auto},
             Case{"untrimmed text", payload, DataTrimType::Auto},
             Case{"trailing line break after the trim", "\"" + payload + "\n\"", DataTrimType::Auto},
             Case{"explicit one character", "\"" + payload + "\"", DataTrimType::OneChar},
             Case{"explicit two characters", "[\"" + payload + "\"]", DataTrimType::TwoChars},
             Case{"explicit none", payload, DataTrimType::None},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SocketIOUtils::Deserialize<AckSequenceRequest>(c.data, c.trim).seq, 5);
    }
}

TEST(SocketIOUtils, DetectsTheTrimFromTheFirstCharacter) {
    EXPECT_EQ(SocketIOUtils::DetectDataTrimType("\"abc\""), DataTrimType::OneChar);
    EXPECT_EQ(SocketIOUtils::DetectDataTrimType("[\"abc\"]"), DataTrimType::TwoChars);
    EXPECT_EQ(SocketIOUtils::DetectDataTrimType("abc"), DataTrimType::None);
    // Empty text has no first character to look at and counts as untrimmed.
    EXPECT_EQ(SocketIOUtils::DetectDataTrimType(""), DataTrimType::None);
}

TEST(SocketIOUtils, NonAsciiTextTravelsAsQuestionMarks) {
    // The bytes C3 A9 form one character and give one question mark, so marks are not counted per
    // byte.
    const std::string encoded = SocketIOUtils::Serialize(NamedRequest{"Andr\xC3\xA9"});
    const auto back = SocketIOUtils::Deserialize<NamedRequest>(encoded, DataTrimType::Auto);
    EXPECT_EQ(back.name, "Andr?");
    EXPECT_EQ(SocketIOUtils::ToAscii("\xF0\x9F\x98\x80."), "??.");  // two UTF-16 units
    EXPECT_EQ(SocketIOUtils::ToAscii("a\xFFz"), "a?z");             // a stray byte
}

TEST(SocketIOUtils, RepliesMatchKeysWithoutLetterCase) {
    const auto fromStatus = SocketIOUtils::Deserialize<Reply>(SocketIOUtils::Serialize(R"({"Status":800,"EXTRA":3})"),
                                                              DataTrimType::Auto);
    EXPECT_EQ(fromStatus.status, QuindleResponseStatus::STATUS_NOT_ENOUGH_RESOURCES);
    EXPECT_EQ(fromStatus.extra, 3);
    // Without a status key the reply counts as a success, so a caller sees a failure only when the
    // backend states one.
    const auto withoutStatus =
        SocketIOUtils::Deserialize<Reply>(SocketIOUtils::Serialize(R"({"reason":"x","other":1})"), DataTrimType::Auto);
    EXPECT_EQ(withoutStatus.status, QuindleResponseStatus::STATUS_SUCCESS);
    EXPECT_TRUE(withoutStatus.IsSuccess());
    EXPECT_EQ(withoutStatus.reason, "x");
    EXPECT_EQ(withoutStatus.extra, 7);  // absent: as constructed
    // A number the enum does not name is kept as it came, neither refused nor replaced.
    const auto unknown = SocketIOUtils::Deserialize<Reply>(SocketIOUtils::Serialize(R"({"status":9999})"),
                                                           DataTrimType::Auto);
    EXPECT_EQ(static_cast<int>(unknown.status), 9999);
}

TEST(SocketIOUtils, MalformedTextsFailWithAnError) {
    Engine::ScopedLogCapture log;
    struct Case {
        const char* name;
        std::string data;
        DataTrimType trim;
        // True only where trimming and Base64 succeed and the JSON step fails; earlier failures
        // throw without this log line.
        bool deserializationError;  // logged as such (JSON that does not fit)
    };
    // A lone quote cannot lose a character at both ends, and a bracket form needs at least four
    // characters to lose two at each end. Empty text passes the detection but must still fail.
    for (const Case& c : {
             Case{"lone double quote", "\"", DataTrimType::Auto, false},
             Case{"bracket with fewer than four characters", "[\"a", DataTrimType::Auto, false},
             Case{"bracket alone", "[", DataTrimType::Auto, false},
             Case{"empty under auto", "", DataTrimType::Auto, false},
             Case{"not Base64", "\"!!!!\"", DataTrimType::Auto, false},
             Case{"Base64 of no JSON", "\"" + SocketIOUtils::Serialize("not json") + "\"", DataTrimType::Auto, true},
             Case{"JSON of the wrong type", SocketIOUtils::Serialize(R"({"seq":"five"})"), DataTrimType::Auto, true},
             Case{"JSON that is not an object", SocketIOUtils::Serialize("[1,2]"), DataTrimType::Auto, true},
         }) {
        SCOPED_TRACE(c.name);
        // Without this, an error logged by one case would count for the next.
        log.Sink().Clear();
        EXPECT_ANY_THROW(SocketIOUtils::Deserialize<AckSequenceRequest>(c.data, c.trim));
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error, "Deserialization error for object of type AckSequenceRequest"),
                  c.deserializationError);
    }
}

namespace {

// Real-prize codes in a reply never reach the log, at any depth; the rest of the reply does.
TEST(SocketIOUtilsSecrets, DecodedRepliesLogPrizeCodesMasked) {
    Engine::ScopedLogCapture log;
    // The codes sit at the top level and inside an object in a list, so masking only the outer
    // keys would fail.
    const std::string reply =
        R"({"status":0,"gems":3,"prize_codes":{"SECRET-1":"p1"},"nested":[{"prize_codes":{"SECRET-2":"p2"}}]})";
    const auto decoded = SocketIOUtils::DeserializeJson(SocketIOUtils::Serialize(std::string_view(reply)), DataTrimType::None);
    EXPECT_EQ(decoded["prize_codes"]["SECRET-1"], "p1");  // the reply itself keeps them
    for (const auto& line : log.Sink().Lines()) {
        EXPECT_EQ(line.text.find("SECRET-"), std::string::npos) << line.text;
    }
    // Shows that the reply was logged at all; otherwise the loop above could pass on an empty log.
    EXPECT_TRUE(log.Contains("\"gems\":3"));
    // Text that is not JSON comes back unchanged even when it contains the key's name.
    EXPECT_EQ(SocketIOUtils::MaskedForLog("not json prize_codes"), "not json prize_codes");
    EXPECT_EQ(SocketIOUtils::MaskedForLog(R"({"a":1})"), R"({"a":1})");
}

}  // namespace
