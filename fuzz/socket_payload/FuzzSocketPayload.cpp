// libFuzzer target for the socket payload decoder and the backend's JSON bodies.
//
// The first byte picks the trim (its value modulo 4); the rest is the received text. It is
// decoded into a small reply record, a query reply with rows and a plain JSON value: each
// either succeeds or throws one of the codec's errors, never anything else. A record that
// decodes must decode again from its own encoding and encode the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/codec/SocketIOUtils.h"
#include "engine/core/Log.h"

using namespace Harlo::Quindle::Utils;

namespace {

struct Row {
    std::string id;
    int level = 0;
    bool enabled = false;
    std::optional<std::string> note;
    QUINDLE_FIELDS(Row, id, level, enabled, note)
};

struct Reply {
    int status = 0;
    std::optional<std::string> reason;
    std::optional<std::vector<Row>> items;
    int32_t count = 0;
    double ratio = 0;
    QUINDLE_FIELDS(Reply, status, reason, items, count, ratio)
};

template <class T>
void Try(std::string_view data, DataTrimType trim) {
    T value;
    try {
        value = SocketIOUtils::Deserialize<T>(data, trim);
    } catch (const SocketPayloadError&) {
        return;
    } catch (const JsonRecordError&) {
        return;
    } catch (const nlohmann::json::exception&) {
        return;
    }
    const std::string again = SocketIOUtils::Serialize(value, false);
    // Texts travel as ASCII, so the comparison is of the encoded forms.
    const T second = SocketIOUtils::Deserialize<T>(again, DataTrimType::None);
    if (SocketIOUtils::Serialize(second, false) != again) std::abort();
}

struct Quiet {
    Quiet() {
        Engine::Log::ClearSinks();
        SocketIOUtils::LogDecodedResponses = false;
        SocketIOUtils::LogUnencodedRequests = false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Quiet quiet;
    if (size == 0) return 0;
    const auto trim = static_cast<DataTrimType>(data[0] % 4);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Try<Reply>(text, trim);
    Try<Row>(text, trim);
    try {
        SocketIOUtils::DeserializeJson(text, trim);
    } catch (const SocketPayloadError&) {
    } catch (const nlohmann::json::exception&) {
    }
    try {
        Reply body;
        JsonRecord::FillFields(nlohmann::json::parse(text), body, JsonMode::Http);
        JsonRecord::ToText(body, JsonMode::Http);
    } catch (const JsonRecordError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
