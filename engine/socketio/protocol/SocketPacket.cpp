/*
 * Turns Socket.IO packets into a text frame plus binary attachments, and back. Encoding moves
 * binary values out of event and ack data, leaves numbered placeholders, and picks the packet type
 * by whether there were such values. Decoding keeps state: AddText checks the text frame and, when
 * attachments are announced, holds the packet until AddBinary has collected that many frames.
 * Finish then puts the bytes back and hands out a plain event or ack. Frames must be fed in order
 * of arrival, since an attachment is known only by its position.
 */
#include "engine/socketio/protocol/SocketPacket.h"

#include <array>

#include "engine/socketio/protocol/JsonText.h"

namespace Engine::SocketIO {

const char* SocketPacketTypeName(SocketPacketType type) {
    switch (type) {
        case SocketPacketType::Connect: return "CONNECT";
        case SocketPacketType::Disconnect: return "DISCONNECT";
        case SocketPacketType::Event: return "EVENT";
        case SocketPacketType::Ack: return "ACK";
        case SocketPacketType::ConnectError: return "CONNECT_ERROR";
        case SocketPacketType::BinaryEvent: return "BINARY_EVENT";
        case SocketPacketType::BinaryAck: return "BINARY_ACK";
    }
    return "?";
}

// The comparison is exact, case included: "connect" is reserved while "Connect" is not.
bool IsReservedEventName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> reserved = {
        "connect", "connect_error", "disconnect", "disconnecting", "newListener", "removeListener"};
    for (auto r : reserved)
        if (r == name) return true;
    return false;
}

namespace {

// Only looks, so that data without binary values can be encoded straight from the caller's packet
// with no copy.
bool HasBinary(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::binary: return true;
        case nlohmann::json::value_t::array:
        case nlohmann::json::value_t::object:
            for (const auto& child : value)
                if (HasBinary(child)) return true;
            return false;
        default: return false;
    }
}

// Replaces binary values by placeholders, moving their bytes to `buffers`.
void Deconstruct(nlohmann::json& value, std::vector<std::vector<uint8_t>>& buffers) {
    if (value.is_binary()) {
        // This reference points into value, so the bytes have to be copied out before value is
        // overwritten with the placeholder.
        auto& bin = value.get_binary();
        std::vector<uint8_t> bytes(bin.begin(), bin.end());
        // Taken before the push, so it is the index the buffer is about to get: the first binary
        // value found becomes num 0, the second num 1.
        const size_t num = buffers.size();
        buffers.push_back(std::move(bytes));
        value = nlohmann::json{{"_placeholder", true}, {"num", num}};
        return;
    }
    if (value.is_array() || value.is_object())
        for (auto& child : value) Deconstruct(child, buffers);
}

bool IsPlaceholder(const nlohmann::json& value) {
    if (!value.is_object()) return false;
    auto it = value.find("_placeholder");
    return it != value.end() && it->is_boolean() && it->get<bool>();
}

// Puts the attachments back in the placeholders' places.
bool Reconstruct(nlohmann::json& value, std::vector<std::vector<uint8_t>>& buffers, std::string& error) {
    if (IsPlaceholder(value)) {
        auto num = value.find("num");
        // The parser gives non-negative integers the unsigned type, so -1 and 1.5 fail here. With
        // two buffers, num 2 fails as well, which keeps the index below in range.
        if (num == value.end() || !num->is_number_unsigned() || num->get<uint64_t>() >= buffers.size()) {
            error = "illegal attachment placeholder";
            return false;
        }
        // The buffer is copied, not moved, so two placeholders with the same num both get the
        // bytes.
        value = nlohmann::json::binary(buffers[num->get<size_t>()]);
        return true;
    }
    if (value.is_array() || value.is_object()) {
        for (auto& child : value)
            if (!Reconstruct(child, buffers, error)) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The separate hasData flag tells an absent payload from a literal null, as both leave data null:
// "1" is a valid DISCONNECT, "1null" is not.
bool ValidData(SocketPacketType type, const nlohmann::json& data, bool hasData) {
    switch (type) {
        case SocketPacketType::Connect: return !hasData || data.is_object();
        case SocketPacketType::Disconnect: return !hasData;
        case SocketPacketType::ConnectError: return !hasData || data.is_object() || data.is_string();
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent:
            // The test for an empty array has to come before data[0] is read below.
            if (!hasData || !data.is_array() || data.empty()) return false;
            if (data[0].is_number()) return true;
            return data[0].is_string() && !IsReservedEventName(data[0].get_ref<const std::string&>());
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck: return hasData && data.is_array();
    }
    return false;
}

}  // namespace

EncodedSocketPacket EncodeSocketPacket(const SocketPacket& packet) { return EncodeSocketPacket(packet, {}); }

// The packet is appended to the prefix in one string, so an outer type digit needs no second copy.
// With prefix "4", an event ["hi"] with id 7 in namespace /mm becomes 42/mm,7["hi"].
EncodedSocketPacket EncodeSocketPacket(const SocketPacket& packet, std::string prefix) {
    EncodedSocketPacket out;
    SocketPacketType type = packet.type;
    const nlohmann::json* data = &packet.data;
    nlohmann::json deconstructed;
    if ((type == SocketPacketType::Event || type == SocketPacketType::Ack || type == SocketPacketType::BinaryEvent ||
         type == SocketPacketType::BinaryAck) &&
        HasBinary(packet.data)) {
        // The caller's packet is const, so placeholders go into a copy, made only when there is
        // something to replace.
        deconstructed = packet.data;
        Deconstruct(deconstructed, out.attachments);
        data = &deconstructed;
        type = (type == SocketPacketType::Event || type == SocketPacketType::BinaryEvent) ? SocketPacketType::BinaryEvent
                                                                                          : SocketPacketType::BinaryAck;
    } else if (type == SocketPacketType::BinaryEvent) {
        // A packet marked binary that holds no binary value goes out as the plain type, without an
        // attachment count.
        type = SocketPacketType::Event;
    } else if (type == SocketPacketType::BinaryAck) {
        type = SocketPacketType::Ack;
    }

    std::string& text = prefix;
    text += static_cast<char>('0' + static_cast<int>(type));
    if (type == SocketPacketType::BinaryEvent || type == SocketPacketType::BinaryAck) {
        text += std::to_string(out.attachments.size());
        text += '-';
    }
    if (!packet.nsp.empty() && packet.nsp != "/") {
        text += packet.nsp;
        text += ',';
    }
    // Nothing separates the id from the data. It still reads back, because event and ack data are
    // arrays and start with '['.
    if (packet.id) text += std::to_string(*packet.id);
    // Null data writes nothing, which a DISCONNECT needs, since ValidData refuses one with a
    // payload.
    if (!data->is_null()) AppendJsonText(*data, text);
    out.text = std::move(text);
    return out;
}

SocketPacketDecoder::Result SocketPacketDecoder::AddText(std::string_view s, SocketPacket& out, std::string& error) {
    // The half-collected packet is dropped along with this frame, so the next text frame is
    // decoded afresh.
    if (_pending) {
        Reset();
        error = "text frame while binary attachments were awaited";
        return Result::Error;
    }
    if (s.empty() || !IsDigit(s[0]) || s[0] > '6') {
        error = "unknown Socket.IO packet type";
        return Result::Error;
    }
    SocketPacket p;
    p.type = static_cast<SocketPacketType>(s[0] - '0');
    size_t i = 1;
    size_t attachments = 0;
    const bool binary = p.type == SocketPacketType::BinaryEvent || p.type == SocketPacketType::BinaryAck;
    if (binary) {
        const size_t start = i;
        while (i < s.size() && IsDigit(s[i]) && i - start < 5) ++i;
        // At least one digit and the dash are required. A sixth digit fails too, because the loop
        // stops after five and finds no dash, so stoul below gets a small number.
        if (i == start || i >= s.size() || s[i] != '-') {
            error = "illegal attachment count";
            return Result::Error;
        }
        attachments = std::stoul(std::string(s.substr(start, i - start)));
        if (attachments > MaxAttachments) {
            error = "too many attachments";
            return Result::Error;
        }
        ++i;  // '-'
    }
    if (i < s.size() && s[i] == '/') {
        const size_t start = i;
        while (i < s.size() && s[i] != ',') ++i;
        // Without a comma the namespace runs to the end of the frame, so "1/mm" disconnects /mm
        // and carries no data.
        p.nsp.assign(s.substr(start, i - start));
        if (i < s.size()) ++i;  // ','
    }
    if (i < s.size() && IsDigit(s[i])) {
        const size_t start = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        // The length is tested before the conversion because stoull throws on a number too large
        // for it; 16 digits fit in 64 bits. Leading zeros count towards the length.
        if (i - start > 16) {
            error = "ack id too long";
            return Result::Error;
        }
        const uint64_t id = std::stoull(std::string(s.substr(start, i - start)));
        if (id > MaxAckId) {
            error = "ack id out of range";
            return Result::Error;
        }
        p.id = id;
    }
    const bool hasData = i < s.size();
    if (hasData && !ParseJsonText(s.substr(i), p.data, error)) {
        error = std::string(SocketPacketTypeName(p.type)) + " data: " + error;
        return Result::Error;
    }
    if (!ValidData(p.type, p.data, hasData)) {
        error = std::string("invalid ") + SocketPacketTypeName(p.type) + " payload";
        return Result::Error;
    }
    const bool ackable = p.type == SocketPacketType::Event || p.type == SocketPacketType::BinaryEvent;
    const bool isAck = p.type == SocketPacketType::Ack || p.type == SocketPacketType::BinaryAck;
    if (isAck && !p.id) {
        error = "ACK without an id";
        return Result::Error;
    }
    if (p.id && !ackable && !isAck) {
        error = std::string("ack id on a ") + SocketPacketTypeName(p.type) + " packet";
        return Result::Error;
    }
    if (binary && attachments > 0) {
        // The text frame has passed its checks by now, but the caller's packet stays untouched
        // until Finish succeeds.
        _pending = std::move(p);
        _expected = attachments;
        _buffers.clear();
        return Result::NeedMore;
    }
    if (binary) {
        // No attachments: reconstruct anyway so stray placeholders are refused.
        _pending = std::move(p);
        _expected = 0;
        _buffers.clear();
        return Finish(out, error);
    }
    out = std::move(p);
    return Result::Packet;
}

SocketPacketDecoder::Result SocketPacketDecoder::AddBinary(const uint8_t* data, size_t size, SocketPacket& out,
                                                           std::string& error) {
    if (!_pending) {
        error = "binary frame without a packet awaiting attachments";
        return Result::Error;
    }
    _buffers.emplace_back(data, data + size);
    // Completion is judged by count alone; whether the placeholders match the buffers is checked
    // in Finish.
    if (_buffers.size() < _expected) return Result::NeedMore;
    return Finish(out, error);
}

SocketPacketDecoder::Result SocketPacketDecoder::Finish(SocketPacket& out, std::string& error) {
    // Needs a pending packet, which both callers ensure. The decoder's state is cleared before
    // Reconstruct can fail, so a refused packet leaves nothing behind for the next text frame.
    SocketPacket p = std::move(*_pending);
    _pending.reset();
    auto buffers = std::move(_buffers);
    _buffers.clear();
    _expected = 0;
    if (!Reconstruct(p.data, buffers, error)) return Result::Error;
    // The type says binary; the reconstructed data is what the application sees.
    p.type = p.type == SocketPacketType::BinaryEvent ? SocketPacketType::Event : SocketPacketType::Ack;
    out = std::move(p);
    return Result::Packet;
}

void SocketPacketDecoder::Reset() {
    _pending.reset();
    _buffers.clear();
    _expected = 0;
}

}  // namespace Engine::SocketIO
