// Destruction effects on the client: a destructible destroyed in view shows the effect template
// of its type at its position, and an HP state change plays a burst of five, 0.1 s apart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "contracts/matchclient/IDestructibleEffectTemplates.h"
#include "engine/core/Scene.h"
#include "match/arena/Destructible.h"
#include "match/arena/DestructionEffects.h"
#include "match/arena/HpVisualStatesDisplayer.h"
#include "tests/match/arena/ArenaTestSupport.h"

using namespace Ruvo::Match;

namespace {

constexpr const char* PuffTemplate = "DestructionEffectsTestPuff";

class TemplatesByType final : public IDestructibleEffectTemplates {
public:
    std::string GetDestructibleEffectTemplate(int type) override {
        auto it = byType.find(type);
        return it == byType.end() ? std::string() : it->second;
    }
    std::map<int, std::string> byType{{60, PuffTemplate}};
};

class DestructionEffectsTest : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        IDestructibleEffectTemplates::Install(&templates);
        Engine::SceneManager::RegisterTemplate(PuffTemplate, [this](Engine::GameObject& o) { made.push_back(&o); });
    }
    void TearDown() override {
        for (auto* o : objects) Engine::Destroy(o);
        for (auto* o : made) Engine::Destroy(o);
        rt.Step();
        IDestructibleEffectTemplates::Install(nullptr);
        ArenaMatchFixture::TearDown();
    }
    Destructible* Make(const glm::vec3& position, int effectType, std::vector<int> states = {}, int hp = 1) {
        auto* object = Engine::GameObject::Create("Destructible");
        objects.push_back(object);
        object->GetTransform().SetPosition(position);
        auto* normal = Engine::GameObject::Create("Normal", object);
        HpVisualStatesDisplayer* displayer = nullptr;
        if (!states.empty()) {
            displayer = normal->AddComponent<HpVisualStatesDisplayer>();
            for (int s : states) displayer->_visualStates.push_back({s, Engine::GameObject::Create("State", normal)});
        }
        object->SetActive(false);
        auto* d = object->AddComponent<Destructible>();
        d->_effectType = effectType;
        d->_maxHP = hp;
        d->_takesRegularDamage = hp > 1;
        d->_normalState = normal;
        d->_visualStateDisplayer = displayer;
        object->SetActive(true);
        return d;
    }
    TemplatesByType templates;
    std::vector<Engine::GameObject*> objects;
    std::vector<Engine::GameObject*> made;
};

}  // namespace

// One effect at the destructible's position for one destroyed in view; none off screen, for a
// late joiner's list, or for a type without a template.
TEST_F(DestructionEffectsTest, ADestructionInViewShowsItsTypesEffect) {
    StartMatch(MatchEnvironment::ClientOnly);
    struct Case {
        const char* name;
        int effectType;
        bool onScreen;
        bool beforeReconnect;
        size_t effects;
    };
    const glm::vec3 at{3.0f, 0.0f, -2.0f};
    for (const Case c : {Case{"in view", 60, true, false, 1}, Case{"off screen", 60, false, false, 0},
                         Case{"late joiner", 60, true, true, 0}, Case{"no template", 10, true, false, 0}}) {
        made.clear();
        Destructible* d = Make(at, c.effectType);
        if (!c.onScreen) d->_normalState->SetActive(false);
        d->ClientDestroyed(c.beforeReconnect);
        EXPECT_TRUE(d->IsDestructed()) << c.name;
        EXPECT_EQ(d->ClientDestructionEffectsShown(), c.onScreen && !c.beforeReconnect ? 1 : 0) << c.name;
        ASSERT_EQ(made.size(), c.effects) << c.name;
        if (c.effects) {
            EXPECT_EQ(made[0]->GetTransform().Position(), at) << c.name;
            EXPECT_EQ(made[0]->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << c.name;
        }
    }
}

// Headless (no templates installed) nothing is made and nothing fails.
TEST_F(DestructionEffectsTest, WithoutTemplatesNothingIsShown) {
    StartMatch(MatchEnvironment::ClientOnly);
    IDestructibleEffectTemplates::Install(nullptr);
    Make({0, 0, 0}, 60)->ClientDestroyed(false);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(InstantiateDestructionEffect(60, {0, 0, 0}, nullptr), nullptr);
}

// A state change past the quiet time plays five effects at the displayer's position, the first at
// once and then one each 0.1 s of game time.
TEST_F(DestructionEffectsTest, AStateChangePlaysABurstOfFive) {
    StartMatch(MatchEnvironment::ClientOnly);
    Destructible* d = Make({1, 0, 1}, 60, {100, 50}, 100);
    d->_visualStateDisplayer->Activate(
        HpVisualStatesDisplayer::Owner{[d] { return d->HP(); }, [d] { return d->HPMax(); },
                                       [d](auto l) { return d->AddHpChangedListener(std::move(l)); },
                                       [d](int id) { d->RemoveHpChangedListener(id); }},
        60);
    rt.StepFrames(40, 1.0 / 60.0);  // past the quiet time after activation
    d->ClientSetHp(40);
    d->ClientRaiseHpChanged(40);
    EXPECT_EQ(d->VisualStateDisplayer()->DestructionBursts(), 1);
    EXPECT_EQ(made.size(), 1u);
    std::vector<size_t> counts;
    for (int f = 0; f < 30; ++f) {  // 0.5 s in steps of 1/60
        rt.Step(1.0 / 60.0);
        counts.push_back(made.size());
    }
    EXPECT_EQ(made.size(), 5u);
    EXPECT_EQ(counts[3], 1u) << "the second waits 0.1 s";
    EXPECT_EQ(counts[6], 2u);
    for (auto* e : made) EXPECT_EQ(e->GetTransform().Position(), glm::vec3(1, 0, 1));
}
