#pragma once
// A runtime with the game data made from the repository's content: the resource folders and
// one match-type loader per content document (authority or client loaders).
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Object.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/NetworkQueries.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {

class GameDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Ruvo::Match::InstallNetworkQueries();
    }
    void TearDown() override {
        Engine::Resources::SetRoot("");
        ProcessRole::SetDedicatedServer(false);
    }

    // The store alone (resource folders read).
    Data::GameData* MakeGameData() {
        Engine::GameObject* object = Engine::GameObject::Create("GameData");
        return object->AddComponent<Data::GameData>();
    }
    // The store with every content match type registered (after one frame, when the loaders start).
    Data::GameData* MakeGameDataWithMatchTypes(bool authority) {
        Data::GameData* store = MakeGameData();
        Data::MatchTypeContent::BuildLoaders(authority);
        rt.Step();
        return store;
    }

    Engine::Testing::TestRuntime rt;
};

}  // namespace Ruvo::Testing
