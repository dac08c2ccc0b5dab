#pragma once
// The skins the dedicated server's bots wear, drawn from the server's skin data (the chance of a
// skin and each character's skins) that the skins manager loads at start-up. The manager installs
// its generator when it starts loading; until then every bot wears the default look ("").
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Ruvo::Account {

class BotSkins {
public:
    // A bot's skin for the character: `chanceDraw` is the caller's uniform draw in [0, 1) (a skin
    // only when it is not above the chance), `pick` the caller's draw choosing among the
    // character's skins (taken modulo their count). The caller draws both, so the match's own
    // seeded source keeps a replay's bots in the same skins.
    using Generator = std::function<std::string(const std::string& ruvanId, float chanceDraw, uint32_t pick)>;

    static std::string Generate(const std::string& ruvanId, float chanceDraw, uint32_t pick) {
        return Installed() ? Installed()(ruvanId, chanceDraw, pick) : std::string();
    }
    static void Install(Generator generator) { Installed() = std::move(generator); }

private:
    static Generator& Installed() {
        static Generator generator;
        return generator;
    }
};

}  // namespace Ruvo::Account
