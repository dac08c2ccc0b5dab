/*
 * Feeds arbitrary bytes, read as JSON, to three record types and traps when a record written as
 * text and read back does not produce the same text again.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "meta/mailbox/MailboxFeedMessageMetadata.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentData.h"

namespace {

using Harlo::Quindle::Utils::JsonMode;
using Harlo::Quindle::Utils::JsonRecord;
using Harlo::Quindle::Utils::JsonRecordError;

template <class T>
void RoundTrip(const nlohmann::json& json) {
    try {
        const T first = JsonRecord::FromJson<T>(json, JsonMode::Socket);
        const std::string written = JsonRecord::ToText(first, JsonMode::Socket);
        const T again = JsonRecord::FromJson<T>(nlohmann::json::parse(written), JsonMode::Socket);
        // The first written text is the reference, not the input, which may carry spacing or key
        // order that the record does not keep.
        if (JsonRecord::ToText(again, JsonMode::Socket) != written) __builtin_trap();
    } catch (const JsonRecordError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // With false as the last argument, malformed input comes back as a discarded value instead of
    // an exception, and the check below drops it.
    const nlohmann::json json = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                                      reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (json.is_discarded()) return 0;
    RoundTrip<Ruvo::OutOfMatch::Screens::Tournaments::TournamentListResponse>(json);
    RoundTrip<Ruvo::Tournaments::LocalTournamentResponseData>(json);
    RoundTrip<Ruvo::OutOfMatch::Screens::Mailbox::MailboxFeedMessageMetadata>(json);
    return 0;
}
