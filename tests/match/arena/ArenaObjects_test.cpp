// Destructibles and their manager, HP states, grass groups, client colliders and doors.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaDoorsManager.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/arena/ClientCollidersManager.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "match/arena/ArenaRoomFog.h"
#include "match/arena/Destructible.h"
#include "match/arena/DestructiblesManager.h"
#include "match/arena/Grass.h"
#include "match/arena/HpVisualStatesDisplayer.h"
#include "tests/match/arena/ArenaTestSupport.h"

using namespace Ruvo::Match;

namespace {

// Owns the game objects its tests create: whatever is pushed into `objects` is destroyed when the
// test ends, so each object goes in once and a test leaves the destroying to TearDown.
class ArenaObjectsTest : public Ruvo::Testing::ArenaMatchFixture {
protected:
    // The order matters: the objects go first and the runtime takes a step while the match service
    // and its manager are still registered, and only then does the base fixture reset that
    // service.
    void TearDown() override {
        for (auto* o : objects) Engine::Destroy(o);
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    // Builds a destructible with a "Normal" child and, if `states` is not empty, one "State" child
    // per percentage under it, in the order given. {100, 66, 33} makes three states with indices
    // 0, 1 and 2. With the defaults the result is a wall of 1 HP that takes no regular damage and
    // has no displayer. The returned pointer is only borrowed; the object is released through
    // `objects`.
    Destructible* MakeDestructible(const glm::vec3& position, DestructibleType type = DestructibleType::Wall, int hp = 1,
                                   bool regular = false, std::vector<int> states = {}) {
        auto* object = Engine::GameObject::Create("Destructible");
        objects.push_back(object);
        object->GetTransform().SetPosition(position);
        auto* normal = Engine::GameObject::Create("Normal", object);
        HpVisualStatesDisplayer* displayer = nullptr;
        if (!states.empty()) {
            displayer = normal->AddComponent<HpVisualStatesDisplayer>();
            for (int s : states) displayer->_visualStates.push_back({s, Engine::GameObject::Create("State", normal)});
        }
        // The object is switched off before Destructible is added and on again once the fields are
        // filled, so the activation at the end sees the finished setup, including the Grass
        // component on grass tiles.
        object->SetActive(false);
        auto* d = object->AddComponent<Destructible>();
        d->_type = type;
        d->_maxHP = hp;
        d->_takesRegularDamage = regular;
        d->_normalState = normal;
        d->_visualStateDisplayer = displayer;
        d->_destructionSfx = "crash";
        if (type == DestructibleType::Grass) object->AddComponent<Grass>();
        object->SetActive(true);
        return d;
    }
    std::vector<Engine::GameObject*> objects;
};

// States 100, 66, 33 at 300 full HP: 200 (66 %), 199 (66 %), 197 (65 %), 99 (33 %), 0.
TEST_F(ArenaObjectsTest, HpStatesByPercent) {
    StartMatch(MatchEnvironment::ClientOnly);
    Destructible* d = MakeDestructible({0, 0, 0}, DestructibleType::Wall, 300, true, {100, 66, 33});
    auto* displayer = d->VisualStateDisplayer();
    ASSERT_NE(displayer, nullptr);
    EXPECT_EQ(displayer->CurrentState(), 0);
    struct Case {
        int hp;
        int state;
    };
    rt.StepFrames(40);  // past the quiet time after activation
    int bursts = 0;
    // The state shown is the last one whose percentage is not below the current one. 66 %
    // satisfies 100 and 66, which gives index 1; 33 % satisfies all three, which gives index 2; 0
    // % stays at index 2 because no lower state exists.
    for (const Case c : {Case{300, 0}, Case{200, 1}, Case{199, 1}, Case{197, 1}, Case{99, 2}, Case{0, 2}}) {
        const int before = displayer->CurrentState();
        d->ClientSetHp(c.hp);
        d->ClientRaiseHpChanged(c.hp);
        EXPECT_EQ(displayer->CurrentState(), c.state) << c.hp;
        // Only a change of state counts as a burst. Along these cases that happens twice, at 200
        // HP (0 to 1) and at 99 HP (1 to 2); hits that stay within a state add nothing.
        if (c.state != before) ++bursts;
    }
    EXPECT_EQ(displayer->DestructionBursts(), bursts);
    // One percent above a threshold still belongs to the state before it: 67 is over 66, so index
    // 0 holds, and 34 is over 33, so index 1 holds.
    EXPECT_EQ(displayer->GetVisualStateForHpPercent(67), 0);
    EXPECT_EQ(displayer->GetVisualStateForHpPercent(34), 1);
    EXPECT_EQ(HpVisualStatesDisplayer::HpPercentOf(5, 0), 0);  // full HP 0 reads 0 %
}

TEST_F(ArenaObjectsTest, StatesListFaultsAreLogged) {
    Engine::ScopedLogCapture log;
    auto* object = Engine::GameObject::Create("Bad");
    objects.push_back(object);
    object->SetActive(false);
    auto* displayer = object->AddComponent<HpVisualStatesDisplayer>();
    // One list breaks three rules at once: it starts at 90 instead of 100, its second entry rises
    // from 90 to 100 instead of falling, and neither entry has a transform. All three messages are
    // expected, so the check may not stop at the first fault. The list is set while the object is
    // inactive because the check runs on activation.
    displayer->_visualStates = {{90, nullptr}, {100, nullptr}};
    object->SetActive(true);
    EXPECT_TRUE(log.Contains("First state HpPercent must be set to 100"));
    EXPECT_TRUE(log.Contains("Visual state's transform is not set in index 1"));
    EXPECT_TRUE(log.Contains("Each state's HpPercent must be lower than the previous state's. Invalid data in index 1"));
}

TEST_F(ArenaObjectsTest, DestructibleHitsOnTheAuthority) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    Destructible* oneHit = MakeDestructible({0, 0, 0});
    Destructible* regular = MakeDestructible({2, 0, 0}, DestructibleType::BuffWall, 1000, true);
    Destructible* oneHp = MakeDestructible({4, 0, 0}, DestructibleType::Wall, 1, true);
    DestructiblesManager manager;
    // A destructible's id is its position in this list, so oneHit is 0, regular is 1 and oneHp is
    // 2. The ids expected further down rely on this order.
    manager.Initialize({oneHit, regular, oneHp});
    EXPECT_TRUE(manager.HasBuffWalls());
    // Only buff walls count towards the distance. The one at x = 2 gives 2, although a plain wall
    // stands farther out at x = 4.
    EXPECT_FLOAT_EQ(manager.BuffWallsGreatestDistanceFromCenter(), 2.0f);
    std::vector<DestructibleType> told;
    manager.ProcessorDestructibleDestroyed = [&](DestructibleType t, const glm::vec3&) { told.push_back(t); };
    bool intactWhenTold = false;
    // The listener records the state at the moment it is called: it has to run before the
    // destructible is marked as destroyed, so that listeners can still see it whole.
    oneHit->AddAuthorityDestroyedListener([&](Destructible& d) { intactWhenTold = !d.IsDestructed(); });
    oneHit->TakeHit(1, 0.0f);  // any hit destroys one that takes no regular damage
    EXPECT_TRUE(oneHit->IsDestructed());
    EXPECT_TRUE(intactWhenTold);
    // With regular damage on and no duration, the amount comes straight off the HP: 1000 - 400 =
    // 600.
    regular->TakeHit(400, 0.0f);
    EXPECT_EQ(regular->HP(), 600);
    EXPECT_FALSE(regular->IsDestructed());
    int overTime = 0;
    // Returning true tells the destructible that the resolver has taken the hit over. The hit of
    // 600 equals the HP left, so if it were also applied directly the wall would be destroyed and
    // the HP check below would fail.
    regular->_deliverOverTime = [&](int, float) { return ++overTime > 0; };
    regular->TakeHit(600, 3.0f);  // handed whole to damage over time
    EXPECT_EQ(overTime, 1);
    EXPECT_EQ(regular->HP(), 600);
    oneHp->TakeHit(50, 3.0f);  // no resolver: the over-time hit lands at once
    EXPECT_TRUE(oneHp->IsDestructed());
    // Id 1 is absent because the buff wall still has 600 HP. The processor callback was likewise
    // told of two walls and no buff wall.
    EXPECT_EQ(manager.AuthorityDestroyedIds(), (std::vector<int>{0, 2}));
    EXPECT_EQ(told, (std::vector<DestructibleType>{DestructibleType::Wall, DestructibleType::Wall}));
    oneHit->TakeHit(1, 0.0f);  // already destroyed: ignored
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(ArenaObjectsTest, ClientAppliesDestructionsOnceRunningAndSkipsUnknownIds) {
    StartMatch(MatchEnvironment::ClientOnly);
    Destructible* a = MakeDestructible({0, 0, 0});
    Destructible* b = MakeDestructible({1, 0, 0});
    DestructiblesManager manager;
    bool running = false;
    // The manager asks this function whether changes may be applied yet. It reads the local flag
    // by reference, so flipping `running` later is enough to open the gate.
    manager.ClientMatchRunning = [&] { return running; };
    manager.Initialize({a, b});
    Engine::ScopedLogCapture log;
    // While the match is not running the list is kept, and the next Update after the start applies
    // it. With two destructibles only ids 0 and 1 exist, so 7 and -1 are logged and skipped
    // without stopping id 1 from being applied.
    manager.ClientApplyDestructiblesChanges({1, 7, -1}, true);  // a late joiner's list
    EXPECT_FALSE(b->IsDestructed());
    running = true;
    manager.Update();
    EXPECT_TRUE(b->IsDestructed());
    EXPECT_EQ(b->ClientDestructionSoundsPlayed(), 0);  // announced to a late joiner: silent
    EXPECT_TRUE(log.Contains("Destructible id 7 not found in _destructibles. _destructibles length is 2"));
    EXPECT_TRUE(log.Contains("Destructible id -1 not found"));
    // A single destruction reported while the match runs takes effect at once, without an Update,
    // and plays its sound, unlike the late joiner's list above.
    manager.ClientDestructibleDestoryed(0);
    EXPECT_TRUE(a->IsDestructed());
    EXPECT_EQ(a->ClientDestructionSoundsPlayed(), 1);
    manager.ClientDestructibleHpModified(99, 5);  // unknown id: logged, skipped
    EXPECT_TRUE(log.Contains("Destructible id 99 not found"));
}

// A hit shakes the normal state along the hit's flat direction and back to rest; one shake at
// a time, none for a destroyed destructible, one without the shake or nothing on screen, or a
// straight-down hit; on the authority alone it is an error.
TEST_F(ArenaObjectsTest, ClientHitsShakeOnceAtATime) {
    StartMatch(MatchEnvironment::ClientOnly);
    Destructible* wall = MakeDestructible({0, 0, 0});
    Destructible* steady = MakeDestructible({2, 0, 0});
    steady->_useShakeEffectOnHit = false;
    Destructible* hidden = MakeDestructible({4, 0, 0});
    hidden->_normalState->SetActive(false);
    Destructible* broken = MakeDestructible({6, 0, 0});
    DestructiblesManager manager;
    manager.ClientMatchRunning = [] { return true; };
    manager.Initialize({wall, steady, hidden, broken});
    // Id 3 is destroyed before any shake is requested, so the loop below reaches it only in its
    // destroyed state.
    manager.ClientDestructibleDestoryed(3);
    // Id 0 appears twice: the second request arrives while the first shake is still going and is
    // dropped, which leaves the count at 1. The strength {0, 5, 3} has a vertical part that must
    // not show up in the movement.
    for (int id : {0, 0, 1, 2, 3}) manager.ClientShakeDestructible(id, {0, 5, 3});
    wall->ClientShake({0, 1, 0});
    EXPECT_EQ(wall->ClientShakesStarted(), 1);
    for (auto* d : {steady, hidden, broken}) EXPECT_EQ(d->ClientShakesStarted(), 0);
    Engine::Transform& normal = wall->_normalState->GetTransform();
    float farthest = 0.0f;
    // Samples the first 0.2 s (6 frames of 1/30 s). The largest offset along z must be above zero,
    // so there is real movement, and must not exceed `_shakeAmount`, whatever the strength of the
    // hit.
    for (int f = 0; f < 6; ++f) {
        rt.Step(1.0 / 30.0);
        const glm::vec3 p = normal.LocalPosition();
        EXPECT_FLOAT_EQ(p.x, 0.0f);  // the strength's x is 0: the hit came along z
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        farthest = std::max(farthest, std::abs(p.z));
    }
    EXPECT_GT(farthest, 0.0f);
    EXPECT_LE(farthest, wall->_shakeAmount + 1e-5f);
    // Another 0.2 s brings the total to 0.4 s, by which time the shake has ended. The position is
    // compared exactly, so a small leftover offset that would add up over many hits is caught.
    rt.StepFrames(6, 1.0 / 30.0);
    EXPECT_FALSE(wall->IsShaking());
    EXPECT_EQ(normal.LocalPosition(), glm::vec3(0.0f));
    manager.ClientShakeDestructible(0, {1, 0, 0});  // done: the next hit shakes again
    EXPECT_EQ(wall->ClientShakesStarted(), 2);
}

TEST_F(ArenaObjectsTest, AShakeOnTheAuthorityIsAnError) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    Destructible* wall = MakeDestructible({0, 0, 0});
    Engine::ScopedLogCapture log;
    // The refusal has to be visible in the log and must also leave the shake counter alone.
    wall->ClientShake({1, 0, 0});
    EXPECT_TRUE(log.Contains("ClientShake called by authority, but why?"));
    EXPECT_EQ(wall->ClientShakesStarted(), 0);
}

// A fog without its parts says which is missing and never draws; one with a renderer darkens to
// its value and clears to nothing, one step past the end test.
TEST_F(ArenaObjectsTest, RoomFogPartsAndFading) {
    StartMatch(MatchEnvironment::ClientOnly);
    Engine::ScopedLogCapture log;
    // This object is active when the component is added, so the check for the container runs at
    // once, with none assigned. The two fogs below are built inactive so that their container is
    // in place first.
    auto* bare = Engine::GameObject::Create("BareFog")->AddComponent<ArenaRoomFog>();
    EXPECT_TRUE(log.Contains("FadeContainer for object: BareFog is missing."));
    auto* object = Engine::GameObject::Create("Fog");
    object->SetActive(false);
    auto* fog = object->AddComponent<ArenaRoomFog>();
    fog->_fadeContainer = Engine::GameObject::Create("FadeMeshes", object);
    auto* emptyObject = Engine::GameObject::Create("EmptyFog");
    emptyObject->SetActive(false);
    auto* empty = emptyObject->AddComponent<ArenaRoomFog>();
    // The container exists here but holds no renderer, which is a separate fault with its own
    // message.
    empty->_fadeContainer = Engine::GameObject::Create("FadeMeshes", emptyObject);
    emptyObject->SetActive(true);
    EXPECT_TRUE(log.Contains("Must add renderer to fade meshes"));
    // The renderer must be under the container before the fog is activated, since that is when the
    // fade meshes are looked up.
    auto* renderer = Engine::GameObject::Create("Mesh", fog->_fadeContainer)->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(Engine::Material::Create("RoomFog", "Ruvo/RoomFog"));
    object->SetActive(true);
    objects.insert(objects.end(), {&bare->GetGameObject(), object, emptyObject});

    // At 4 per second a frame of 1/30 s adds about 0.133, so 0.9 is reached in the seventh frame.
    // The remaining frames show that the value stops at 0.9 and that the fade reports itself
    // finished.
    fog->DarkenRoom();
    rt.StepFrames(20, 1.0 / 30.0);  // 4 per second: 0.9 within 7 frames
    EXPECT_FLOAT_EQ(fog->CurrentAlpha(), 0.9f);
    EXPECT_FALSE(fog->IsFading());
    EXPECT_FLOAT_EQ(renderer->GetMaterial()->GetColor(ArenaRoomFog::COLOR_PARAMETER).a, 0.9f);
    fog->LightenRoom();
    // Clearing takes about 0.067 per frame, so 10 frames remove roughly 0.67 and about 0.23 is
    // left. The next 30 frames are far more than the rest needs.
    rt.StepFrames(10, 1.0 / 30.0);  // 2 per second: not yet clear
    EXPECT_GT(fog->CurrentAlpha(), 0.0f);
    EXPECT_TRUE(fog->IsFading());
    rt.StepFrames(30, 1.0 / 30.0);
    EXPECT_FLOAT_EQ(fog->CurrentAlpha(), 0.0f);
    EXPECT_EQ(renderer->GetMaterial()->GetColor(ArenaRoomFog::COLOR_PARAMETER), glm::vec4(0.0f));
}

// An L of tiles is one group, tiles touching at a corner are two; destroying the middle of a
// row splits its group into two new ones.
TEST_F(ArenaObjectsTest, GrassGroups) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    std::vector<Grass*> tiles;
    // Takes the low corner of a cell and places the tile at its centre, half a unit further on.
    // Tiles are stored in call order, which the indices below depend on: 0 to 4 are the L, 5 and 6
    // the corner pair, 7 to 9 the row.
    auto tile = [&](float x, float z) {
        auto* d = MakeDestructible({x + 0.5f, 0, z + 0.5f}, DestructibleType::Grass);
        tiles.push_back(d->GetGameObject().GetComponent<Grass>());
        return d;
    };
    tile(0, 0), tile(1, 0), tile(2, 0), tile(2, 1), tile(2, 2);  // L
    tile(10, 10), tile(11, 11);                                  // corner only
    tile(20, 0);
    Destructible* middle = tile(21, 0);
    tile(22, 0);  // a 1 x 3 row
    ArenaGrassManager grass;
    grass.InitGrassMap(tiles);
    // The four groups have ids 0 to 3, so this value is the next id to be handed out and not the
    // last one used. The two groups made by the split below accordingly get 4 and 5.
    EXPECT_EQ(grass.HighestGroupId(), 4);
    EXPECT_EQ(grass.GrassGroups().at(0).Positions.size(), 5u);
    EXPECT_EQ(tiles[5]->AuthorityGrassGroupId, 1);
    EXPECT_EQ(tiles[6]->AuthorityGrassGroupId, 2);
    EXPECT_EQ(tiles[7]->AuthorityGrassGroupId, 3);
    middle->TakeHit(1, 0.0f);
    // Destroying the tile and regrouping are separate steps. Regroup drops id 3 altogether and
    // gives both halves of the row new ids, so neither half keeps the old one.
    grass.Regroup();
    EXPECT_EQ(grass.GrassGroups().count(3), 0u);
    EXPECT_EQ(tiles[7]->AuthorityGrassGroupId, 4);
    EXPECT_EQ(tiles[9]->AuthorityGrassGroupId, 5);
    EXPECT_TRUE(grass.IsPositionInGrass({20.5f, 0, 0.5f}));
    EXPECT_FALSE(grass.IsPositionInGrass({21.5f, 0, 0.5f}));
    // Starts as true so that the check proves the call itself reports failure; the returned
    // position is then zero and carries no meaning.
    bool found = true;
    EXPECT_EQ(grass.AuthorityGetInitialLayoutRandomGrassPosition(10, 5, found), glm::vec3(0.0f));
    EXPECT_FALSE(found);
    // With no grass within 30 units the asked position comes back unchanged, so a caller has to
    // compare the two to learn that nothing was found.
    EXPECT_EQ(grass.GetRandomPositionInGrassGroup(glm::vec3(80, 0, 80), 30.0f), glm::vec3(80, 0, 80));
}

// A full 250 x 250 fill is one group, filled without running out of stack.
// The bots' grass questions: a group on the asked surface, large and near enough; a hidden path
// never leads across open ground.
TEST_F(ArenaObjectsTest, BotsFindGrassGroupsAndHiddenPathsThatStayInTheGrass) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    // A fixed seed makes the random picks below the same on every run.
    Pemrik::Utils::GlobalRandom::InitState(7);
    std::vector<Grass*> tiles;
    auto tile = [&](int x, int z) {
        auto* d = MakeDestructible({x + 0.5f, 0, z + 0.5f}, DestructibleType::Grass);
        // Each tile also gets a trigger box on layer 13, the layer selected by the fixture's
        // `_grassMask`. The plain group test above does without colliders.
        auto* box = d->GetGameObject().AddComponent<Engine::Physics::BoxCollider>();
        box->SetLayer(13);
        box->SetSize({1.0f, 1.5f, 1.0f});
        box->SetTrigger(true);
        tiles.push_back(d->GetGameObject().GetComponent<Grass>());
    };
    // A U of 13 cells (two columns and the bottom row between them), and a row of 3 far away.
    for (int z = 0; z < 5; ++z) tile(0, z), tile(4, z);
    for (int x = 1; x < 4; ++x) tile(x, 0);
    for (int x = 40; x < 43; ++x) tile(x, 40);
    ArenaGrassManager grass;
    // Splits the ground at x = 20 into area 1, which holds the U, and area 2, which holds the far
    // row. It is set before the map is built.
    grass.SurfaceAreaAt = [](const glm::vec3& p) { return p.x < 20.0f ? 1u : 2u; };
    grass.InitGrassMap(tiles);
    ASSERT_EQ(grass.GrassGroups().size(), 2u);

    struct Case {
        glm::vec3 at;
        float radius;
        uint32_t area;
        int minSize, expected;
    };
    // Every condition must hold at once. The U has 13 cells, so it is found with a minimum of 1
    // but not with 14, nor when area 2 is asked for; the row of 3 passes a minimum of 3 and fails
    // 4. The last case has no grass within its radius. The result for no match is -1.
    for (const Case c : {Case{{2, 0, 2}, 8.0f, 1u, 1, 0}, Case{{2, 0, 2}, 8.0f, 2u, 1, -1}, Case{{2, 0, 2}, 8.0f, 1u, 14, -1},
                         Case{{41, 0, 40}, 3.0f, 2u, 3, 1}, Case{{41, 0, 40}, 3.0f, 2u, 4, -1},
                         Case{{20, 0, 20}, 3.0f, 1u, 1, -1}})
        EXPECT_EQ(grass.GetRandomGrassGroupIdInRadius(c.at, c.radius, c.area, c.minSize), c.expected)
            << c.at.x << "," << c.at.z << " r" << c.radius << " area " << c.area << " min " << c.minSize;
    IArenaGrassManager& bots = grass;
    // The pick is random, but all three cells of the row lie at z = 40, so the centre's z is 40.5
    // whichever cell comes up.
    const glm::vec3 inGroup1 = bots.GetRandomPositionInGrassGroup(1);
    EXPECT_EQ(inGroup1.z, 40.5f);

    // From the U's top-left cell: never to the right column above the bottom row, whose straight
    // line runs over the open middle.
    const glm::vec3 topLeft(0.5f, 0.0f, 4.5f);
    int moved = 0;
    // Staying put is a valid answer, so a single draw proves little. Over 30 draws no result may
    // lie in the forbidden part of the right column, and at least one must differ from the start,
    // which rules out a function that just returns its input.
    for (int i = 0; i < 30; ++i) {
        const glm::vec3 to = bots.GetDestinationOfRandomHiddenPathInGrassGroup(topLeft);
        EXPECT_FALSE(to.x == 4.5f && to.z > 1.0f) << to.x << "," << to.z;
        if (to != topLeft) ++moved;
    }
    EXPECT_GT(moved, 0);
    Engine::ScopedLogCapture log;
    // Outside any grass the position is returned as it came and an error is logged.
    EXPECT_EQ(bots.GetDestinationOfRandomHiddenPathInGrassGroup({20, 0, 20}), glm::vec3(20, 0, 20));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "There is no grass group in position"));
}

TEST_F(ArenaObjectsTest, FullGridOfGrassIsOneGroup) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    std::vector<std::unique_ptr<Engine::GameObject*>> keep;
    auto* parent = Engine::GameObject::Create("Grass");
    objects.push_back(parent);
    std::vector<Grass*> tiles;
    tiles.reserve(62500);
    for (int row = 0; row < 250; ++row)
        for (int column = 0; column < 250; ++column) {
            auto* object = Engine::GameObject::Create("Tile", parent);
            // Centres run from -125.5 to 123.5 on both axes, one unit apart, which covers rows and
            // columns 0 to 249. The tiles carry only Grass and no Destructible, and they share one
            // parent so that a single entry in `objects` covers them.
            object->GetTransform().SetPosition({column - 125.5f, 0, row - 125.5f});
            tiles.push_back(object->AddComponent<Grass>());
        }
    ArenaGrassManager grass;
    grass.InitGrassMap(tiles);
    ASSERT_EQ(grass.GrassGroups().size(), 1u);
    const auto& positions = grass.GrassGroups().at(0).Positions;
    ASSERT_EQ(positions.size(), 62500u);
    // Depth first from the first cell: up the rows first.
    EXPECT_EQ(positions[0], (Arena::RowColumn{0, 0}));
    // Column 0 is climbed to its end before any step sideways: indices 0 to 249 hold rows 0 to
    // 249, and index 250 is the neighbour in column 1 at row 249. A breadth-first fill would visit
    // the first row's neighbour much earlier.
    EXPECT_EQ(positions[1], (Arena::RowColumn{1, 0}));
    EXPECT_EQ(positions[249], (Arena::RowColumn{249, 0}));
    EXPECT_EQ(positions[250], (Arena::RowColumn{249, 1}));
}

// Records the current permission and how often it really changed. Repeated calls with the same
// meaning add nothing: allow, allow, deny gives 2.
struct CountingController : IColliderController {
    bool allowed = false;
    int changes = 0;
    // The old value is read before it is overwritten; swapping the two parts would keep the count
    // at zero.
    void AllowCollidersActivation() override { changes += !allowed, allowed = true; }
    void DenyCollidersActivation() override { changes += allowed, allowed = false; }
};

TEST_F(ArenaObjectsTest, ClientCollidersNearTheLocalPlayer) {
    StartMatch(MatchEnvironment::ClientOnly);
    auto* object = Engine::GameObject::Create("Colliders");
    objects.push_back(object);
    auto* colliders = object->AddComponent<ClientCollidersManager>();
    CountingController tenTen, elevenOff, inArea, duplicate, outside;
    // An empty optional stands for having no local player in the arena, which the test uses at the
    // end.
    std::optional<glm::vec3> player = glm::vec3(0.0f);
    colliders->LocalPlayerPosition = [&] { return player; };
    Engine::ScopedLogCapture log;
    // The reach is 10 cells along each axis and not a circle: (10, 10) is switched on although it
    // is about 14 away, while (11, 0) stays off. The entry at 9.8 falls into the same cell as the
    // first one, which keeps the place. The one at x = 200 maps to column 325 and is refused.
    colliders->Initialize({{&tenTen, {10, 0, 10}}, {&elevenOff, {11, 0, 0}}, {&inArea, {60, 0, 60}},
                           {&duplicate, {9.8f, 0, 9.8f}}, {&outside, {200, 0, 0}}});
    EXPECT_TRUE(log.Contains("ColliderController already exists in position row: 135, column: 135"));
    EXPECT_TRUE(log.Contains("ColliderController is outside bounds (row: 125, column: 325"));
    EXPECT_TRUE(tenTen.allowed);
    EXPECT_FALSE(elevenOff.allowed);
    EXPECT_FALSE(duplicate.allowed);
    colliders->ActivateCollidersInArea({55, 0, 55});  // pickups within 6 cells
    EXPECT_TRUE(inArea.allowed);
    // The update goes back to the player's surroundings alone, so a collider enabled through an
    // area call stays on only if it is also near the player.
    colliders->UpdateCollidersForLocalPlayer();
    EXPECT_FALSE(inArea.allowed);  // until the next update
    player.reset();                // dead or teleporting: everything off
    colliders->UpdateCollidersForLocalPlayer();
    EXPECT_FALSE(tenTen.allowed);
    // One change on and one off. The update in between, with the player standing still, must not
    // toggle a collider that is already on.
    EXPECT_EQ(tenTen.changes, 2);
}

TEST_F(ArenaObjectsTest, LockedDoorSpendsOneKeyAndStaysOpen) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    auto* managerObject = Engine::GameObject::Create("Doors");
    objects.push_back(managerObject);
    auto* doors = managerObject->AddComponent<ArenaDoorsManager>();
    auto* object = Engine::GameObject::Create("Door");
    objects.push_back(object);
    auto* door = object->AddComponent<ArenaDoor>();
    door->_isLockedOnStart = true;
    door->SetId(3);
    auto* player1 = Engine::GameObject::Create("Player1");
    auto* player2 = Engine::GameObject::Create("Player2");
    objects.push_back(player1);
    objects.push_back(player2);
    // Both players stand on the same spot, on layer 8, which is the layer the fixture's player
    // mask selects. That makes two key holders available to the door in the same watch step.
    for (auto* p : {player1, player2}) {
        auto* c = p->AddComponent<Engine::Physics::SphereCollider>();
        c->SetLayer(8);
        p->GetTransform().SetPosition({1, 0, 0});
    }
    std::map<Engine::GameObject*, int> keys{{player1, 0}, {player2, 0}};
    // Takes one key from the collider's owner and returns true, or returns false and leaves the
    // count at zero. The hook is static and captures `keys` by reference, so it has to be cleared
    // before this test returns.
    ArenaDoor::TryTakeKeyFromPlayer = [&](Engine::Physics::Collider& c) {
        int& k = keys[&c.GetGameObject()];
        if (k == 0) return false;
        --k;
        return true;
    };
    rt.Step();
    door->AuthoritySetUp(doors);
    door->AuthorityWatchStep();
    EXPECT_TRUE(door->IsClosed());  // keyless players: shut
    // The two players hold 3 keys together. Checking the sum, which must drop to 2, keeps the test
    // independent of which player the door asks first.
    keys[player1] = 2;
    keys[player2] = 1;
    door->AuthorityWatchStep();
    EXPECT_FALSE(door->IsClosed());
    EXPECT_EQ(keys[player1] + keys[player2], 2);  // exactly one key spent
    EXPECT_EQ(doors->AuthorityOpenedDoors().count(3), 1u);
    // A further step with both players still in place takes no key, because the door is already
    // open.
    door->AuthorityWatchStep();
    EXPECT_EQ(keys[player1] + keys[player2], 2);
    ArenaDoor::TryTakeKeyFromPlayer = nullptr;
}

TEST_F(ArenaObjectsTest, PendingDoorStatusesCancelAndUnknownIdsAreSkipped) {
    StartMatch(MatchEnvironment::ClientOnly);
    auto* managerObject = Engine::GameObject::Create("Doors");
    objects.push_back(managerObject);
    auto* doors = managerObject->AddComponent<ArenaDoorsManager>();
    bool ready = false;
    doors->ClientReady = [&] { return ready; };
    // Statuses that arrive before the client is ready are held back. Opening and then closing door
    // 1 leaves nothing to do for it, so only door 2 is still waiting.
    doors->ClientDoorStatus(1, true);
    doors->ClientDoorStatus(1, false);  // cancels
    doors->ClientDoorStatus(2, true);
    Engine::ScopedLogCapture log;
    // Works through what was held back. The message for id 2 shows that its status was kept, and
    // the lack of one for id 1 shows that the pair was removed and not replayed.
    doors->ClientInit();  // no arena: id 2 is unknown
    EXPECT_TRUE(log.Contains("ArenaDoorsManager: no door with id 2"));
    EXPECT_FALSE(log.Contains("no door with id 1"));
    ready = true;
    // Once the client is ready a status is handled immediately, and an unknown id is again logged
    // and skipped.
    doors->ClientDoorStatus(200, true);
    EXPECT_TRUE(log.Contains("ArenaDoorsManager: no door with id 200"));
}

}  // namespace

#include "match/arena/DisableNavMeshInClient.h"

namespace {

TEST_F(ArenaObjectsTest, NavigationSurfaceIsSwitchedOffOnlyOnClientOnlyProcesses) {
    for (auto environment : {MatchEnvironment::ClientOnly, MatchEnvironment::AuthorityAndClient}) {
        MatchService::SetEnvironment(environment);
        auto* object = Engine::GameObject::Create("Nav");
        objects.push_back(object);
        // The surface is added first so that it is already there when the component that switches
        // it off arrives on the same object. A process that is both authority and client must keep
        // its surface.
        auto* surface = object->AddComponent<Engine::Nav::NavSurface>();
        object->AddComponent<DisableNavMeshInClient>();
        EXPECT_EQ(surface->Enabled(), environment != MatchEnvironment::ClientOnly);
    }
}

}  // namespace
