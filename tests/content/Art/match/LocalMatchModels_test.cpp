// The characters of the built content in a local match: once their templates are in, every
// player of the match, the local one and the bots, is shown with its character's model.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/render/RendererUtils.h"
#include "match/core/data/ContentLoaderComponents.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/Player.h"
#include "match/players/PlayerAnimator.h"
#include "meta/account/CharacterModel.h"
#include "meta/account/CharacterModelContent.h"
#include "tests/content/Art/BuiltPackages.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

class LocalMatchModelsTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override {
        Ruvo::Data::RegisterContentLoaderComponents();
        Ruvo::Account::RegisterCharacterModelComponent();
        Ruvo::Testing::InstantiateBuiltPackages(RUVO_CONTENT_PACKAGES_DIR, {"Ruvan", "Weapon"});
    }
};

TEST_F(LocalMatchModelsTest, EveryPlayerIsShownWithItsCharactersModel) {
    ShortMatch("battle_royale", 12);
    auto* match = RunUntilFightStart("battle_royale", 10);
    ASSERT_NE(match, nullptr);
    rt.StepFrames(5, 1.0 / 30.0);
    int players = 0;
    for (auto* player : match->PlayerEntitiesManager()->Players()) {
        auto* entity = dynamic_cast<Ruvo::Match::Player*>(player);
        if (!entity || entity->IsNPC()) continue;  // the arena's guards are no roster characters
        auto* animator = dynamic_cast<Ruvo::Match::PlayerAnimator*>(entity->PlayerAnimator());
        ASSERT_NE(animator, nullptr);
        auto* model = dynamic_cast<Ruvo::Account::CharacterModel*>(animator->CharacterModel());
        if (!model) {
            ADD_FAILURE() << "player " << entity->Id() << " has no model";
            continue;
        }
        ++players;
        EXPECT_EQ(Engine::RendererUtils::GetRenderers(model->GetGameObject()).size(), 2u);
        EXPECT_TRUE(model->RenderersOn()) << entity->Id();
    }
    EXPECT_GE(players, 10) << "the local player and nine bots";
    EXPECT_FALSE(log.Contains("No character model template"));
}

}  // namespace
