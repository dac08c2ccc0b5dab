// A local "dungeon_royale" match with the real arena and players: every room starts under its
// dark fog; the room the local player stands in clears and the others stay dark; once it
// leaves, its fog closes in again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaRoomFog.h"
#include "match/players/Player.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::ArenaRoom;
using Ruvo::Match::ArenaRoomFog;
constexpr double Frame = 1.0 / 30.0;

float Tint(const ArenaRoomFog& fog) {
    auto* renderer = fog._fadeContainer->GetComponentInChildren<Engine::Renderer>(true);
    return renderer && renderer->GetMaterial() ? renderer->GetMaterial()->GetColor(ArenaRoomFog::COLOR_PARAMETER).a : -1.0f;
}

class LocalMatchRoomFogTest : public Ruvo::Testing::LocalMatchFixture {};

}  // namespace

TEST_F(LocalMatchRoomFogTest, TheLocalPlayersRoomClearsAndTheOthersStayDark) {
    ShortMatch("dungeon_royale", 60);
    Ruvo::Match::MatchManager* m = RunUntilFightStart("dungeon_royale", 2);
    ASSERT_NE(m, nullptr);
    auto* local = m->LocalPlayer()->SceneObject().GetComponent<Ruvo::Match::Player>();
    ASSERT_NE(local, nullptr);
    const auto rooms = Engine::World::FindObjectsOfType<ArenaRoom>(true);
    ASSERT_GE(rooms.size(), 2u);
    for (ArenaRoom* room : rooms) ASSERT_NE(room->Fog(), nullptr) << "a room without its fog";

    // Into the first room, far enough from every other one.
    ArenaRoom* inside = rooms.front();
    const glm::vec3 centre = inside->GetTransform().Position();
    local->PlaceAt(glm::vec3(centre.x, local->Position().y, centre.z));
    rt.StepFrames(60, Frame);
    const auto flat = [](glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    for (ArenaRoom* room : rooms) {
        const float d = flat(room->GetTransform().Position(), local->Position());
        if (room == inside) {
            EXPECT_FALSE(room->Fog()->IsActive());
            EXPECT_LT(Tint(*room->Fog()), 0.02f) << "the player's room stays dark";
        } else if (d > ArenaRoom::MIN_DISTANCE_FOR_FOG) {
            EXPECT_TRUE(room->Fog()->IsActive());
            EXPECT_NEAR(Tint(*room->Fog()), room->Fog()->_darkenedValue, 0.02f) << "a far room is not dark";
        }
    }

    // Out of it, beyond the fog's reach of that room.
    local->PlaceAt(glm::vec3(centre.x + 40.0f, local->Position().y, centre.z + 40.0f));
    rt.StepFrames(60, Frame);
    EXPECT_TRUE(inside->Fog()->IsActive());
    EXPECT_NEAR(Tint(*inside->Fog()), inside->Fog()->_darkenedValue, 0.02f);
}
