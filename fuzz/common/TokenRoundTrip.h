#pragma once
// The token checks both token fuzz targets run on their registries: arbitrary bytes
// read as a sequence of framed tokens (each accepted one must encode again and read
// back) and as the bare fields of every registered class.
#include <cstddef>
#include <cstdint>

#include "engine/netcode/TokenRegistry.h"

namespace Fuzz {

inline void CheckTokens(const Engine::Net::TokenRegistry& tokens, const uint8_t* data, size_t size) {
    using namespace Engine::Net;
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
}

}  // namespace Fuzz
