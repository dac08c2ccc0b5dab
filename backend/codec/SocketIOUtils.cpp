/*
 * Converts between text and the Base64 form used in socket payloads. Outgoing text is reduced to
 * ASCII and then encoded. Incoming data passes through DecodeText, which strips the wrapping
 * characters, decodes the Base64 and replaces bytes outside ASCII, and DeserializeJson then parses
 * the result. Static flags control the logging on the way, and decoded text goes through
 * MaskedForLog before it is logged.
 */
#include "backend/codec/SocketIOUtils.h"

#include "backend/codec/TypeName.h"
#include "engine/core/Base64.h"

namespace Harlo::Quindle::Utils {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string SocketIOUtils::ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // One question mark per character, as a UTF-16 text would count them: a character
        // beyond the basic plane (four bytes) is two.
        size_t length = 1;
        if ((c & 0xE0) == 0xC0) length = 2;
        else if ((c & 0xF0) == 0xE0) length = 3;
        else if ((c & 0xF8) == 0xF0) length = 4;
        // Counts the continuation bytes that are really present, stopping at the end of the text
        // or at the first byte of another kind.
        size_t k = 1;
        while (k < length && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80) ++k;
        if (k != length) length = 1;  // not a well-formed sequence: this byte alone
        out += length == 4 ? "??" : "?";
        i += length;
    }
    return out;
}

std::string SocketIOUtils::Serialize(std::string_view text) { return Engine::Base64::Encode(ToAscii(text)); }

// Looks at the first character only and does not check the closing end. Leading white space
// therefore yields None.
DataTrimType SocketIOUtils::DetectDataTrimType(std::string_view data) {
    if (!data.empty() && data.front() == '"') return DataTrimType::OneChar;
    if (!data.empty() && data.front() == '[') return DataTrimType::TwoChars;
    return DataTrimType::None;
}

std::string SocketIOUtils::DecodeText(std::string_view data, DataTrimType trimType) {
    if (LogUndecodedResponses) Engine::Log::Info("Got response: " + std::string(data));
    if (trimType == DataTrimType::Auto) {
        // Auto needs a first character to decide from, so empty data is refused here; with an
        // explicit None it goes on to the decoder.
        if (data.empty()) throw SocketPayloadError("Empty socket payload");
        trimType = DetectDataTrimType(data);
    }
    std::string_view trimmed = data;
    switch (trimType) {
        case DataTrimType::OneChar:
            if (data.size() < 2) throw SocketPayloadError("Socket payload too short to trim one character: " +
                                                          std::to_string(data.size()) + " characters");
            trimmed = data.substr(1, data.size() - 2);
            break;
        case DataTrimType::TwoChars:
            // The size check keeps size() - 4 from wrapping around. For ["e30="], 8 characters
            // long, the middle 4 remain, and they decode to {}.
            if (data.size() < 4) throw SocketPayloadError("Socket payload too short to trim two characters: " +
                                                          std::to_string(data.size()) + " characters");
            trimmed = data.substr(2, data.size() - 4);
            break;
        case DataTrimType::None:
        case DataTrimType::Auto: break;
    }
    if (LogUndecodedResponses) Engine::Log::Info("Decoding: " + std::string(trimmed));
    const auto bytes = Engine::Base64::Decode(TrimSpace(trimmed));
    if (!bytes) throw SocketPayloadError("Socket payload is not valid Base64");
    std::string json;
    json.reserve(bytes->size());
    // Works per byte, unlike ToAscii: a two-byte character becomes two question marks, and the
    // length stays the same.
    for (char c : *bytes) json += static_cast<unsigned char>(c) > 127 ? '?' : c;
    if (LogDecodedResponses) Engine::Log::Info("Decoded: " + MaskedForLog(json));
    return json;
}

// Only parse failures are logged here; a SocketPayloadError from DecodeText leaves before the try
// block. The bare throw passes the parse error on with its original type.
nlohmann::json SocketIOUtils::DeserializeJson(std::string_view data, DataTrimType trimType) {
    const std::string json = DecodeText(data, trimType);
    try {
        return nlohmann::json::parse(json);
    } catch (const std::exception& e) {
        LogDeserializationError(typeid(nlohmann::json), e);
        throw;
    }
}

void SocketIOUtils::LogDeserializationError(const std::type_info& type, const std::exception& e) {
    Engine::Log::Error("Deserialization error for object of type " + ShortTypeName(type));
    Engine::Log::Error(e.what());
}

namespace {
void MaskPrizeCodes(nlohmann::json& j) {
    // Replaces the whole value under the key, whatever its type, at any depth of objects and
    // arrays; the key must match exactly.
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            if (key == "prize_codes")
                value = "***";
            else
                MaskPrizeCodes(value);
        }
    } else if (j.is_array()) {
        for (auto& item : j) MaskPrizeCodes(item);
    }
}
}  // namespace

std::string SocketIOUtils::MaskedForLog(const std::string& json) {
    // A plain text search spares the parse and the copy when the key does not occur.
    if (json.find("prize_codes") == std::string::npos) return json;
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) return json;
    MaskPrizeCodes(parsed);
    // The result is for reading in a log: dumping again drops the original spacing and puts object
    // keys in sorted order.
    return parsed.dump();
}

}  // namespace Harlo::Quindle::Utils
