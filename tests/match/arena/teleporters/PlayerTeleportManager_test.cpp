// Pads open by the players left on their surface and close only in the storm; the status word
// holds 32 pads; clients apply statuses once their assets are loaded.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/arena/teleporters/PlayerTeleportManager.h"
#include "tests/match/arena/support/FakeArenaPlayer.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using Testing::FakeArenaPlayer;

// Chance and obstacles are taken out: offsets and yaw are 0 and each landing is free, so a
// teleport ends exactly at the pad's destination. Sent statuses and teleports are kept for the
// tests to read.
class FakeTeleportHost : public IPlayerTeleportHost {
public:
    bool assetsLoaded = true;
    float stormRadius = 1000.0f;
    std::vector<IBotPlayer*> players;
    std::vector<uint32_t> statuses;
    std::vector<std::pair<IBotPlayer*, glm::vec3>> teleports;

    bool IsLocalPlay() const override { return false; }
    bool ClientBasicAssetsLoaded() const override { return assetsLoaded; }
    bool TeleportToNextSurfaceOnKill() const override { return false; }
    std::vector<IBotPlayer*> Players() const override { return players; }
    // Measured on the ground plane and strictly greater. With a radius of 0 a point at the very
    // centre is still outside the storm, while one at x 1 is in it.
    bool IsPositionInStorm(const glm::vec3& p) const override { return glm::length(glm::vec2(p.x, p.z)) > stormRadius; }
    // Filters by distance alone, edge included. NPCs and players already teleporting are returned
    // as well, so leaving them out is up to the manager under test.
    std::vector<IBotPlayer*> PlayersNear(const glm::vec3& p, float r) const override {
        std::vector<IBotPlayer*> out;
        for (IBotPlayer* q : players)
            if (glm::distance(q->Position(), p) <= r) out.push_back(q);
        return out;
    }
    glm::vec3 RandomOffset(float) override { return glm::vec3(0.0f); }
    float RandomYawDegrees() override { return 0.0f; }
    bool IsLandingFree(const glm::vec3&, float) const override { return true; }
    uint32_t SurfaceAreaAt(const glm::vec3&) const override { return 1; }
    int PlayersCountThatCanTeleportToSurface(uint32_t) const override { return 0; }
    // Marks the player as teleporting, which is the state a pad must skip, and moves nobody. The
    // cast needs players made as FakeArenaPlayer.
    void TeleportPlayer(IBotPlayer& p, const glm::vec3& to, float) override {
        teleports.emplace_back(&p, to);
        static_cast<FakeArenaPlayer&>(p).teleporting = true;
    }
    void ResolveSurfacesTeleportConnection(IBotPlayer&) override {}
    double ServerTime() const override { return 5.0; }
    void SendStatus(const Engine::Net::Connection*, uint32_t status) override { statuses.push_back(status); }
    void SendTeleport(IBotPlayer&, const glm::vec3&, const glm::vec3&, float, float) override {}
};

class Teleporters : public ::testing::Test {
protected:
    // byCount chooses between a pad that waits for players on its surface to fall and one that
    // opens at once. The surface is a bit mask, and its default of 1 matches what the host returns
    // for any position.
    PlayerTeleporter* Pad(glm::vec3 at, bool byCount, uint32_t surface = 1) {
        auto* pad = Engine::GameObject::Create("Pad")->AddComponent<PlayerTeleporter>();
        pad->GetGameObject().GetTransform().SetPosition(at);
        pad->_enabledAccordingToRuvansCountInArea = byCount;
        pad->_authoritySurfaceLayerMask = surface;
        // Keeps a pointer to the transform, so a test may move the destination after making the
        // pad.
        pad->_destination = &destination->GetTransform();
        return pad;
    }
    // Declared first, so it exists before the destination object below is created and is destroyed
    // after the other members.
    Engine::Testing::TestRuntime runtime;
    Engine::ScopedLogCapture log;
    Engine::GameObject* destination = Engine::GameObject::Create("Destination");
    FakeTeleportHost host;
};

// Bit i of the status belongs to pad i. Pad 1 ignores the count and opens at once, giving 0b10.
// With one of the two players dead pad 0 opens too, giving 0b11, and it stays open when the player
// is alive again.
TEST_F(Teleporters, PadOpensAfterADeathAndNeverCloses) {
    auto* a = FakeArenaPlayer::Make(1, {20, 0, 0});
    auto* b = FakeArenaPlayer::Make(2, {30, 0, 0});
    host.players = {a, b};
    PlayerTeleportManager manager(host, {Pad({0, 0, 0}, true), Pad({5, 0, 0}, false)}, {});
    manager.AuthorityUpdateTeleportersStatus();
    EXPECT_EQ(host.statuses.back(), 0b10u);
    b->alive = false;
    manager.AuthorityUpdateTeleportersStatus();
    EXPECT_EQ(host.statuses.back(), 0b11u);
    b->alive = true;
    manager.AuthorityUpdateTeleportersStatus();
    EXPECT_EQ(host.statuses.back(), 0b11u);
}

// Indices 0 to 31 fill the 32 bits of the status, so the pad at index 32 has no bit. The manager
// logs this on construction, and the first 32 pads still open.
TEST_F(Teleporters, PadsPastTheThirtySecondAreNeverEnabled) {
    std::vector<PlayerTeleporter*> pads;
    for (int i = 0; i < 33; ++i) pads.push_back(Pad({static_cast<float>(i), 0, 0}, false));
    PlayerTeleportManager manager(host, pads, {});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "pads past the 32th are never enabled"));
    manager.AuthorityUpdateTeleportersStatus();
    EXPECT_EQ(host.statuses.back(), 0xFFFFFFFFu);
    EXPECT_FALSE(pads[32]->IsEnabled());
}

// The three stand within 0.2 of the pad, so distance cannot explain why only the human is taken:
// one of the others is an NPC and the third is already teleporting.
TEST_F(Teleporters, PadTakesPlayersButNotNpcsOrTeleportingOnesAndStopsInTheStorm) {
    auto* human = FakeArenaPlayer::Make(1, {0.2f, 0, 0});
    auto* npc = FakeArenaPlayer::Make(2, {0, 0, 0.1f});
    npc->npc = true;
    auto* busy = FakeArenaPlayer::Make(3, {-0.1f, 0, 0});
    busy->teleporting = true;
    host.players = {human, npc, busy};
    destination->GetTransform().SetPosition({40, 0, 40});
    auto* pad = Pad({0, 0, 0}, false);
    PlayerTeleportManager manager(host, {pad}, {});
    // Opens the pad first, since a closed one would take nobody in the update below.
    manager.AuthorityUpdateTeleportersStatus();
    manager.Update(0.0);
    ASSERT_EQ(host.teleports.size(), 1u);
    EXPECT_EQ(host.teleports[0].first, human);
    EXPECT_EQ(host.teleports[0].second, glm::vec3(40, 0, 40));
    host.stormRadius = 0.0f;
    // At the origin the pad would not count as in the storm even with a radius of 0, so it is
    // moved aside.
    pad->GetGameObject().GetTransform().SetPosition({1, 0, 0});
    manager.Update(0.1);  // within the cooldown: no check
    EXPECT_TRUE(pad->IsEnabled());
    // Far enough from the check at 0.0 for the next one to run, which finds the storm and closes
    // the pad.
    manager.Update(0.25);
    EXPECT_FALSE(pad->IsEnabled());
    // Another status pass must not reopen a pad the storm has closed, even though this one ignores
    // the player count.
    manager.AuthorityUpdateTeleportersStatus();
    EXPECT_FALSE(pad->IsEnabled());
}

// A status that comes too early is held back, not lost: 0b10 takes effect for the second pad once
// the manager is told that the assets are there. The host's flag is set before that call.
TEST_F(Teleporters, StatusBeforeAssetsIsAppliedOnceLoaded) {
    host.assetsLoaded = false;
    auto* first = Pad({0, 0, 0}, false);
    auto* second = Pad({1, 0, 0}, false);
    PlayerTeleportManager manager(host, {first, second}, {});
    manager.OnTeleportersStatus(0b10u);
    EXPECT_FALSE(second->ClientActive());
    host.assetsLoaded = true;
    manager.ClientBasicAssetsLoaded();
    EXPECT_TRUE(second->ClientActive());
    EXPECT_FALSE(first->ClientActive());
    // A cleared bit does not switch an active pad off on the client.
    manager.OnTeleportersStatus(0u);
    EXPECT_TRUE(second->ClientActive());
}

}  // namespace
}  // namespace Ruvo::Match
