// Reads arbitrary bytes as framed protocol tokens (and as the bare fields of each
// token class): the class id, the body length and the classes' own count-prefixed
// lists and strings must never read beyond the packet, loop on a forged count or
// allocate beyond what the packet can hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/netcode/TokenRegistry.h"
#include "fuzz/common/TokenRoundTrip.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace {

using namespace Engine::Net;
// The connect token and the count-prefixed list token the netcode tests use.
using Testing::IdsToken;
using PlayerToken = Testing::TestConnectToken;

// Three floats.
class PositionToken : public IProtocolToken {
public:
    float x = 0, y = 0, z = 0;
    void Write(BitWriter& p) const override {
        p.WriteFloat(x);
        p.WriteFloat(y);
        p.WriteFloat(z);
    }
    void Read(BitReader& p) override {
        x = p.ReadFloat();
        y = p.ReadFloat();
        z = p.ReadFloat();
    }
};

// Two count-prefixed lists of shorts.
class ShortsToken : public IProtocolToken {
public:
    std::vector<int16_t> xs, zs;
    void Write(BitWriter& p) const override {
        p.WriteInt(static_cast<int32_t>(xs.size()));
        for (int16_t v : xs) p.WriteShort(v);
        p.WriteInt(static_cast<int32_t>(zs.size()));
        for (int16_t v : zs) p.WriteShort(v);
    }
    void Read(BitReader& p) override {
        int32_t n = p.ReadCount(16);
        xs.clear();
        for (int32_t i = 0; i < n; ++i) xs.push_back(p.ReadShort());
        n = p.ReadCount(16);
        zs.clear();
        for (int32_t i = 0; i < n; ++i) zs.push_back(p.ReadShort());
    }
};

const TokenRegistry& Registry() {
    static const TokenRegistry registry = [] {
        TokenRegistry r;
        r.Register<PlayerToken>("PlayerToken");
        r.Register<PositionToken>("PositionToken");
        r.Register<IdsToken>("IdsToken");
        r.Register<ShortsToken>("ShortsToken");
        return r;
    }();
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TokenRegistry& tokens = Registry();
    // As a sequence of framed tokens, each re-encoded and read back, and as the bare
    // fields of every class.
    Fuzz::CheckTokens(tokens, data, size);
    // The primitives themselves.
    BitReader raw(data, size);
    while (!raw.Failed() && raw.BitsLeft() > 0) {
        raw.ReadVarUInt();
        raw.ReadString();
        raw.ReadCount(1);
    }
    return 0;
}
