/*
 * Feeds arbitrary bytes through the JSON parser into AccountLoginReply and checks that an accepted
 * reply survives a round trip as text.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "meta/account/AccountLoginReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Harlo::Quindle::Utils::JsonMode;
    using Harlo::Quindle::Utils::JsonRecord;
    using Harlo::Quindle::Utils::JsonRecordError;
    using Ruvo::Account::AccountLoginReply;
    // The final false makes bad syntax yield a discarded value instead of an exception.
    const nlohmann::json json = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                                      reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (json.is_discarded()) return 0;
    try {
        const AccountLoginReply reply = AccountLoginReply::FromJson(json);
        // The result is dropped; the call only runs the lookup on whatever was accepted.
        reply.GetMatchVictories("battle_royale");
        // Whatever was accepted writes and reads back the same.
        const std::string written = JsonRecord::ToText(reply, JsonMode::Http);
        const AccountLoginReply again = AccountLoginReply::FromJson(nlohmann::json::parse(written));
        // Compares texts, not objects, and traps on a difference so the fuzzer records a crash.
        if (JsonRecord::ToText(again, JsonMode::Http) != written) __builtin_trap();
    } catch (const JsonRecordError&) {
    }
    return 0;
}
