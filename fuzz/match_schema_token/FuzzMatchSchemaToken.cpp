// Reads arbitrary bytes as framed tokens of the match's registry and as the bare
// fields of each class: counts and strings must never read beyond the packet or
// allocate beyond what it can hold, and an accepted token encodes again.
#include <cstddef>
#include <cstdint>

#include "engine/netcode/TokenRegistry.h"
#include "match/net/schema/NetworkTokenRegistrer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Net;
    static const TokenRegistry tokens = [] {
        TokenRegistry t;
        Ruvo::Match::Net::NetworkTokenRegistrer::RegisterTokens(t);
        return t;
    }();
    BitReader framed(data, size);
    for (int i = 0; i < 64 && !framed.Failed() && framed.BitsLeft() >= 8; ++i) {
        TokenPtr token;
        if (!tokens.Read(framed, token)) break;
        if (token == nullptr) continue;
        BitWriter again;
        tokens.Write(again, token.get());
        BitReader back(again.Span());
        TokenPtr copy;
        if (!tokens.Read(back, copy) || copy == nullptr) __builtin_trap();
    }
    for (uint8_t id = 1; id <= tokens.Count(); ++id) {
        BitReader bare(data, size);
        tokens.Create(id)->Read(bare);
    }
    return 0;
}
