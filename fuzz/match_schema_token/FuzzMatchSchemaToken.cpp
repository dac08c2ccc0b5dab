// Reads arbitrary bytes as framed tokens of the match's registry and as the bare
// fields of each class: counts and strings must never read beyond the packet or
// allocate beyond what it can hold, and an accepted token encodes again.
#include <cstddef>
#include <cstdint>

#include "engine/netcode/TokenRegistry.h"
#include "fuzz/common/TokenRoundTrip.h"
#include "match/net/schema/NetworkTokenRegistrer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Net;
    static const TokenRegistry tokens = [] {
        TokenRegistry t;
        Ruvo::Match::Net::NetworkTokenRegistrer::RegisterTokens(t);
        return t;
    }();
    Fuzz::CheckTokens(tokens, data, size);
    return 0;
}
