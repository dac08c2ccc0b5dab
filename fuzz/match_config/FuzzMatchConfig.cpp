/*
 * Runs arbitrary text through the match config check; when a config comes out, its JSON form must
 * parse and write back to the identical text. The same input then goes through WithoutSecrets,
 * whatever the verdict was.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "match/core/config/MatchConfigValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace Ruvo::Match;
    const MatchTypeFacts teams{true, 4};
    const MatchConfigVerdict verdict = MatchConfigValidator::Check(text, teams, true);
    if (verdict.config) {
        // Whatever was accepted writes and reads back the same.
        const std::string written = verdict.config->ToJson();
        // Parse reads what ToJson just wrote, so the comparison is between two written forms, not
        // with the input's own spelling.
        if (AbstractMatchConfig::Parse(written).ToJson() != written) __builtin_trap();
        verdict.config->GetStormSettings(verdict.config->match_type);
    }
    const std::string logged = MatchConfigValidator::WithoutSecrets(text);
    (void)logged;
    return 0;
}
