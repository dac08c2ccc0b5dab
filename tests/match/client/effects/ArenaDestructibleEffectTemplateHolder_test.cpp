/*
 * Checks how a holder turns its three lists of type and template name pairs into a lookup by type,
 * and what it logs about bad entries. Lists filled by hand are examined no earlier than the first
 * lookup, so the log expectations follow one. A name is accepted only if SceneManager has a
 * template registered under it, which is why the fixture registers a few first. A failed lookup
 * logs an error and returns an empty string.
 */
#include "match/client/effects/ArenaDestructibleEffectTemplateHolder.h"

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/client/effects/EffectTemplates.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Effects::Testing {
namespace {

using T = DestructibleEffectType;
using Holder = ArenaDestructibleEffectTemplateHolder;

class DestructibleEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Empty builders are enough, as the tests with hand-made lists only compare names.
        // "Unregistered", used below, is absent here, which makes it an unknown name.
        for (const char* name : {"Wood", "Stone", "Grass", "Crate"})
            Engine::SceneManager::RegisterTemplate(name, [](Engine::GameObject&) {});
    }
    bool Logged(Engine::LogLevel level, const std::string& line) {
        return Engine::Testing::HasLine(log.Sink(), level, line);
    }

    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
};

TEST_F(DestructibleEffectsTest, ABrokenEntryLeavesTheRestOfItsListOut) {
    struct Case {
        Holder::DestructibleEffectData second;
        std::string error;
    };
    // An empty name and an unregistered one give the same error, while a None type has its own.
    // The index is zero-based, so the middle entry is reported as 1.
    for (const Case& c : {Case{{T::WallPink, ""}, "An item with the type WallPink at index 1 is null"},
                          Case{{T::WallPink, "Unregistered"}, "An item with the type WallPink at index 1 is null"},
                          Case{{T::None, "Stone"}, "An item with the type DestructibleEffectType shouldn't be None(index 1)"}}) {
        SCOPED_TRACE(c.error);
        Holder holder;
        holder._wallDestructibleEffectTemplates = {{T::WallWoodBrownOrenge, "Wood"}, c.second, {T::WallNeonRed, "Stone"}};
        holder._grassDestructibleEffectTemplates = {{T::GrassGreen, "Grass"}};
        holder._otherDestructibleEffectTemplates = {{T::MetalPurpleRebecca, "Crate"}};
        EXPECT_EQ(holder.GetDestructibleEffectTemplate(T::WallWoodBrownOrenge), "Wood");
        EXPECT_TRUE(Logged(Engine::LogLevel::Error, c.error));
        // This entry is valid and "Stone" is registered, yet it is lost because the wall list is
        // mapped only up to the broken index 1. Index 0 was mapped before that, and the other two
        // lists are unaffected.
        EXPECT_EQ(holder.GetDestructibleEffectTemplate(T::WallNeonRed), "");
        EXPECT_TRUE(Logged(Engine::LogLevel::Error, "WallNeonRed was not found"));
        EXPECT_EQ(holder.GetDestructibleEffectTemplate(T::GrassGreen), "Grass");
        EXPECT_EQ(holder.GetDestructibleEffectTemplate(static_cast<int>(T::MetalPurpleRebecca)), "Crate");
    }
}

TEST_F(DestructibleEffectsTest, EmptyListsDuplicatesAndNoneAreReported) {
    Holder holder;
    holder._wallDestructibleEffectTemplates = {{T::WallPink, "Wood"}, {T::WallPink, "Stone"}};
    holder._otherDestructibleEffectTemplates = {{T::MetalPurpleRebecca, "Crate"}};
    EXPECT_EQ(holder.GetDestructibleEffectTemplate(T::WallPink), "Wood") << "the first of a type is kept";
    EXPECT_TRUE(Logged(Engine::LogLevel::Warning, "An item with the type WallPink at index 1 is mapped already; the first one is kept"));
    EXPECT_TRUE(Logged(Engine::LogLevel::Error, "_grassDestructibleEffectTemplates is empty"));
    EXPECT_EQ(holder.GetDestructibleEffectTemplate(T::None), "");
    EXPECT_TRUE(Logged(Engine::LogLevel::Error, "None was not found"));
}

TEST_F(DestructibleEffectsTest, TheGamesContentMapsEveryListedTypeToARegisteredTemplate) {
    Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
    RegisterEffectTemplates();
    Holder holder = Holder::FromContent("MatchClient/DestructibleEffects");
    for (const T type : {T::WallWoodBrownOrenge, T::GrassGreen, T::GrassYellow, T::MetalPurpleRebecca, T::BaseShakeEnemy}) {
        SCOPED_TRACE(ToString(type));
        const std::string name = holder.GetDestructibleEffectTemplate(type);
        ASSERT_TRUE(Engine::SceneManager::HasTemplate(name));
        Engine::GameObject* effect = Engine::SceneManager::Instantiate(name);
        ASSERT_NE(effect->GetComponent<DestructibleEffectTemplate>(), nullptr);
        // The component carries its own type, so content that pairs a type with another type's
        // template fails here even though the name is registered.
        EXPECT_EQ(effect->GetComponent<DestructibleEffectTemplate>()->Type(), type);
    }
    // Catches broken content entries for types outside the loop's list as well, since they log
    // errors too.
    EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 0u);
    Engine::Resources::SetRoot("");
}

TEST(DestructibleEffectTypeNames, ReadByNameOrNumber) {
    EXPECT_EQ(ParseDestructibleEffectType("GrassBlueTeal"), T::GrassBlueTeal);
    EXPECT_EQ(ParseDestructibleEffectType("1501"), T::BaseShakeEnemy);
    EXPECT_EQ(ParseDestructibleEffectType("13"), std::nullopt) << "a gap in the numbering";
    // The start of a valid name is not enough; the whole name has to match.
    EXPECT_EQ(ParseDestructibleEffectType("Wall"), std::nullopt);
}

}  // namespace
}  // namespace Ruvo::Effects::Testing
