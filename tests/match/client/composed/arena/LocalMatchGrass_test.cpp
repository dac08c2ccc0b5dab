// A local match with the real arena and players: the grass around the local player turns
// see-through while it stands there and nowhere else, and opaque again once it has left.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "backend/codec/JsonRecord.h"
#include "engine/content/Resources.h"
#include "engine/core/World.h"
#include "match/arena/Grass.h"
#include "match/players/FadeSurroundingGrassHandler.h"
#include "match/players/Player.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::Grass;
using Ruvo::Match::MatchManager;
constexpr double Frame = 1.0 / 30.0;

class LocalMatchGrassTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    // The game's own layer masks, as the shell's start-up reads them (grass, vision blockers).
    void SetUp() override {
        auto json = Engine::Resources::Load("Settings/RuvoLayerMaskSettings");
        ASSERT_TRUE(json.has_value());
        Harlo::Quindle::Utils::JsonRecord::FromJson(*json, masks, Harlo::Quindle::Utils::JsonMode::Http);
        LocalMatchFixture::SetUp();
    }
};

}  // namespace

TEST_F(LocalMatchGrassTest, GrassFadesAroundTheLocalPlayerOnly) {
    ShortMatch("battle_royale", 60);
    MatchManager* m = RunUntilFightStart("battle_royale", 2);
    ASSERT_NE(m, nullptr);
    auto* local = m->LocalPlayer()->SceneObject().GetComponent<Ruvo::Match::Player>();
    ASSERT_NE(local, nullptr);
    auto* handler = local->GetGameObject().GetComponent<Ruvo::Match::FadeSurroundingGrassHandler>();
    ASSERT_NE(handler, nullptr);
    const auto tiles = Engine::World::FindObjectsOfType<Grass>(true);
    ASSERT_GT(tiles.size(), 4u) << "the arena has no grass to fade";
    // Another player's handler does nothing: only friendly players fade grass.
    for (auto* p : m->PlayerEntitiesManager()->Players())
        if (p != m->LocalPlayer())
            if (auto* other = p->SceneObject().GetComponent<Ruvo::Match::FadeSurroundingGrassHandler>())
                EXPECT_FALSE(other->Active()) << p->PlayerName();

    // Stand on a tile, with the other players far from it.
    Grass* target = tiles.front();
    const glm::vec3 at = target->GetTransform().Position();
    local->PlaceAt(glm::vec3(at.x, local->Position().y, at.z));
    rt.StepFrames(15, Frame);
    EXPECT_TRUE(handler->Active());
    int near = 0, farFaded = 0;
    for (Grass* tile : tiles) {
        const float d = glm::length(tile->GetTransform().Position() - local->Position());
        if (d <= handler->Radius * 0.5f) {
            ++near;
            EXPECT_LT(tile->_currentAlpha, 0.99f) << "a tile under the player stays opaque";
        } else if (d > handler->Radius + 1.0f && tile->_currentAlpha < 0.99f) {
            ++farFaded;
        }
    }
    EXPECT_GE(near, 1);
    EXPECT_EQ(farFaded, 0) << "tiles far from the player faded";

    // Away from all grass, the tile comes back.
    float farthest = 0.0f;
    glm::vec3 away = at;
    for (const glm::vec3 candidate : {at + glm::vec3(30, 0, 0), at - glm::vec3(30, 0, 0), at + glm::vec3(0, 0, 30),
                                      at - glm::vec3(0, 0, 30)}) {
        float nearest = std::numeric_limits<float>::max();
        for (Grass* tile : tiles) nearest = std::min(nearest, glm::length(tile->GetTransform().Position() - candidate));
        if (nearest > farthest) farthest = nearest, away = candidate;
    }
    ASSERT_GT(farthest, handler->Radius + 0.5f);
    local->PlaceAt(glm::vec3(away.x, local->Position().y, away.z));
    rt.StepFrames(60, Frame);
    EXPECT_GE(target->_currentAlpha, 0.99f);
}
