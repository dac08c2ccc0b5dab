// The teleport pads' host over the real match: the players, the storm, the arena's surfaces
// and free tests, the player's own teleport, and the teleport events to the clients. Draws come
// from the match's seeded source.
#include <algorithm>
#include <cmath>

#include "engine/netcode/NetworkLayer.h"
#include "foundation/game/UniformDraws.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/ArenaNetLinks.h"
#include "match/arena/Storm.h"
#include "match/composition/ArenaHostsInstall.h"
#include "contracts/matchclient/IMatchEffectsManager.h"
#include "contracts/players/IBotPlayer.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/MatchTypeData.h"
#include "match/net/schema/PlayerEffectEvents.h"
#include "match/players/Player.h"

namespace Ruvo::Match::Composition {

namespace {

// Selects the pads' own sequence from the match's seeded source; changing it changes the offsets
// and yaws drawn.
constexpr int32_t TeleportRandomSalt = 0x54454c45;
constexpr float Pi = 3.14159265358979f;

// The random source is taken once, at construction, and each draw advances it. The order of the
// RandomOffset and RandomYawDegrees calls therefore decides where and how players land, and an
// added or reordered draw shifts the later ones.
class PlayerTeleportHost final : public IPlayerTeleportHost {
public:
    PlayerTeleportHost() : _random(MatchRandom(TeleportRandomSalt)) {}

    bool IsLocalPlay() const override { return MatchService::EnvironmentIsAuthorityAndClient(); }
    bool ClientBasicAssetsLoaded() const override { return MatchService::AllClientBasicAssetsLoaded(); }
    bool TeleportToNextSurfaceOnKill() const override {
        MatchManager* manager = Manager();
        const auto* type = manager ? manager->MatchTypeData() : nullptr;
        return type && type->TeleportToNextSurfaceOnKill();
    }
    std::vector<IBotPlayer*> Players() const override { return BotPlayers(); }
    bool IsPositionInStorm(const glm::vec3& position) const override { return Storm::IsPositionInStorm(position, 0.0f); }
    // Finds the players within the radius, nearest first, measured on the ground plane. Height is
    // ignored: a player offset by (3, 7, 4) is at distance 5 and is still included for a radius of
    // 5, as the bound is inclusive.
    std::vector<IBotPlayer*> PlayersNear(const glm::vec3& position, float radius) const override {
        std::vector<std::pair<float, IBotPlayer*>> near;
        for (IBotPlayer* player : BotPlayers()) {
            const glm::vec3 d = player->Position() - position;
            const float distance = std::sqrt(d.x * d.x + d.z * d.z);
            if (distance <= radius) near.emplace_back(distance, player);
        }
        // A stable sort on the distance alone keeps players at equal distance in the order
        // BotPlayers gave them. Comparing whole pairs would order them by pointer address, which
        // can differ from run to run.
        std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<IBotPlayer*> out;
        for (const auto& entry : near) out.push_back(entry.second);
        return out;
    }
    // Draws an angle, then a length, and turns them into a flat offset with y at 0. The length is
    // uniform, so landings gather near the centre: with a deviation of 4, half of the draws fall
    // within 2, which is only a quarter of the disc's area.
    glm::vec3 RandomOffset(float deviation) override {
        const float angle = UniformDraws::Range(_random, 0.0f, 2.0f * Pi);
        // A negative deviation counts as zero, which puts the landing exactly on the target.
        const float length = UniformDraws::Range(_random, 0.0f, std::max(0.0f, deviation));
        return glm::vec3(std::cos(angle) * length, 0.0f, std::sin(angle) * length);
    }
    float RandomYawDegrees() override { return UniformDraws::Range(_random, 0.0f, 360.0f); }
    bool IsLandingFree(const glm::vec3& position, float radius) const override {
        ::Arena* arena = CurrentArena();
        // The arena's pickup test serves for landings too, but with the caller's radius in place
        // of PickupFreeRadius.
        return arena && arena->IsPositionFreeForPickup(position, radius);
    }
    uint32_t SurfaceAreaAt(const glm::vec3& position) const override {
        ::Arena* arena = CurrentArena();
        return arena ? arena->GetNavMeshSurfaceAreaAtPosition(position, true) : 0u;
    }
    int PlayersCountThatCanTeleportToSurface(uint32_t surface) const override {
        ::Arena* arena = CurrentArena();
        return arena ? arena->GetPlayersCountThatCanTeleportToSurfaceFromConnection(surface) : 0;
    }
    void TeleportPlayer(IBotPlayer& player, const glm::vec3& to, float duration) override {
        if (Player* p = AsPlayer(&player)) p->AuthorityTeleportPlayer(to, duration);
    }
    void ResolveSurfacesTeleportConnection(IBotPlayer& player) override {
        if (Player* p = AsPlayer(&player)) p->AuthorityResolveSurfacesTeleportConnection();
    }
    double ServerTime() const override { return Composition::ServerTime(); }
    void SendStatus(const Engine::Net::Connection* connection, uint32_t status) override {
        // The hook is a replaceable function that may be unset, so it is tested before it is
        // called. Without a layer the status is not sent.
        if (Engine::Net::NetworkLayer* layer = ArenaHosts::NetworkLayer ? ArenaHosts::NetworkLayer() : nullptr)
            ArenaNetEvents::TeleportersStatus(*layer, connection, status);
    }
    // Shows a teleport in one of two ways. In local play the effects manager is called directly,
    // with the times turned into delays; otherwise an event carrying the server times goes to all
    // clients.
    void SendTeleport(IBotPlayer& player, const glm::vec3& from, const glm::vec3& to, float originTime,
                      float destinationTime) override {
        Engine::Net::NetworkLayer* layer = ArenaHosts::NetworkLayer ? ArenaHosts::NetworkLayer() : nullptr;
        Player* p = AsPlayer(&player);
        // Playing locally, this process is the client that shows the teleport.
        if (MatchService::EnvironmentIsAuthorityAndClient()) {
            if (IMatchEffectsManager* effects = IMatchEffectsManager::Instance()) {
                const auto now = static_cast<float>(ServerTime());
                const MatchManager* manager = MatchManager::Current();
                // Both sides are compared as IMatchPlayer pointers. Without a Player or a manager
                // the teleport counts as somebody else's.
                const bool local = p && manager && manager->LocalPlayer() == static_cast<const IMatchPlayer*>(p);
                // Server times become delays from now, never below zero. With now at 10, an origin
                // time of 10.25 gives 0.25 and one of 9.5 gives 0, so a late call starts the
                // effect at once.
                effects->ShowPlayerTeleportEffects(from, to, std::max(0.0f, originTime - now),
                                                   std::max(0.0f, destinationTime - now), local);
            }
            // Leaves even when no effects manager is installed, so local play never falls through
            // to the network event.
            return;
        }
        // The event names the player by its entity, so without one there is nothing to send.
        if (!layer || !p || !p->Entity()) return;
        auto event = Net::PlayerTeleportEvent::Create(*layer, Engine::Net::GlobalTarget::AllClients);
        if (!event) return;
        event->SetFrom(from);
        event->SetTo(to);
        event->SetPlayer(p->Entity());
        // The times go out as absolute server times, unlike the delays worked out for local play.
        event->SetTeleportOriginServerTime(originTime);
        event->SetTeleportDestinationServerTime(destinationTime);
        event.Send(*layer);
    }

private:
    SeededRandom _random;
};

}  // namespace

std::unique_ptr<IPlayerTeleportHost> MakePlayerTeleportHost() { return std::make_unique<PlayerTeleportHost>(); }

}  // namespace Ruvo::Match::Composition
