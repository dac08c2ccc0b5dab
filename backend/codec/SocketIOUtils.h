#pragma once
// The socket payload codec: every payload on the lobby socket and on the server link is a JSON
// text, taken as 7-bit ASCII bytes (anything else becomes '?'), in standard Base64.
//
//   SocketIOUtils::Serialize(AckSequenceRequest{5})              -> "eyJzZXEiOjV9"
//   SocketIOUtils::Deserialize<GQLResponse<Row>>(ack.dump(), DataTrimType::Auto)
//
// A received event argument is a JSON string literal ("\"eyJ...\"") and an acknowledgement a
// JSON array with one string ("[\"eyJ...\"]"): their text forms (nlohmann::json::dump()) are
// what Deserialize takes, and the trim removes the quoting. Records are written and read with
// the socket rules of JsonRecord (letter case ignored, missing values as null).
//
// Secrets never reach the log: every line goes through the engine's masking, which also opens
// Base64 payloads; the few payloads that carry a credential under a name the masking cannot
// know (the server link's id) are encoded without their "Encoding: " line.
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "backend/codec/DataTrimType.h"
#include "backend/codec/JsonRecord.h"
#include "engine/core/Log.h"

namespace Harlo::Quindle::Utils {

// A received text that cannot be decoded: too short for its trim, not Base64, or no JSON.
class SocketPayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SocketIOUtils {
public:
    static inline bool LogUndecodedResponses = false;
    static inline bool LogDecodedResponses = true;
    static inline bool LogUnencodedRequests = true;

    // The object's JSON text ("Encoding: " + it is logged when LogUnencodedRequests is on and
    // `log` is set), encoded.
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static std::string Serialize(const T& object, bool log = true) {
        const std::string json = JsonRecord::ToText(object, JsonMode::Socket);
        if (LogUnencodedRequests && log) Engine::Log::Info("Encoding: " + json);
        return Serialize(std::string_view(json));
    }
    // The Base64 encoding of the text's ASCII bytes.
    static std::string Serialize(std::string_view text);

    static DataTrimType DetectDataTrimType(std::string_view data);

    // The trimmed, decoded JSON text of `data` (steps 1 to 6 of a decode). Throws
    // SocketPayloadError.
    static std::string DecodeText(std::string_view data, DataTrimType trimType);

    // A new T filled from the payload; throws SocketPayloadError for a text that does not
    // decode, and the parse error (logged as "Deserialization error for object of type ...")
    // for JSON that does not fit T.
    template <class T>
    static T Deserialize(std::string_view data, DataTrimType trimType) {
        const std::string json = DecodeText(data, trimType);
        try {
            T out{};
            JsonRecord::FromText(json, out, JsonMode::Socket);
            return out;
        } catch (const std::exception& e) {
            LogDeserializationError(typeid(T), e);
            throw;
        }
    }
    // The payload as a JSON value (same failures).
    static nlohmann::json DeserializeJson(std::string_view data, DataTrimType trimType);

    // The JSON text as it may be logged: the value of every "prize_codes" key (real-prize
    // codes are secrets), at any depth, becomes "***". A text that is not JSON stays as it is.
    static std::string MaskedForLog(const std::string& json);

    // Text to 7-bit ASCII: every byte above 127 and every UTF-8 sequence becomes one '?'.
    static std::string ToAscii(std::string_view text);

private:
    static void LogDeserializationError(const std::type_info& type, const std::exception& e);
};

}  // namespace Harlo::Quindle::Utils
