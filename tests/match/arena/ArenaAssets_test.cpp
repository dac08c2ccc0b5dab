/*
 * Registers arena scenes from JSON files in a temporary content folder and checks what loading
 * them yields. A scene carries only a holder that names its layout, with a different holder for a
 * dedicated server. The layout file itself is parsed when its template is instantiated, so a
 * broken one does no harm until then. The fixture writes the files, and the test loads the scenes
 * before it starts a match and instantiates the layouts.
 */
#include "match/arena/ArenaAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/arena/Arena.h"
#include "tests/match/arena/ArenaTestSupport.h"
#include "tests/support/TempDir.h"

using namespace Ruvo;

namespace {

class ArenaAssetsTest : public Testing::ArenaMatchFixture {
protected:
    // The order matters: the files must exist and the resource root must point at them before the
    // scenes are registered from that content.
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        std::filesystem::create_directories(content.Path() / "Arenas");
        Write("Arenas/Scenes.json", R"({"Arena_good_0": "good_a", "Arena_bad_0": "bad_a"})");
        Write("Arenas/good_a.json", R"({"ID": "good_a", "surfaces": [{"area": 0, "min": [-5, -5], "max": [5, 5]}],
                                       "playerSpawnPoints": [{"position": [0, 0, 0]}]})");
        // This text breaks off inside an array, so it cannot be parsed. Registration still has to
        // succeed with it.
        Write("Arenas/bad_a.json", R"({"ID": "bad_a", "grass": [)");
        Engine::Resources::SetRoot(content.Str());
        Engine::SceneManager::ClearRegistrations();
        ArenaAssets::RegisterArenaResourceScenes();
    }
    // Scene registrations and the process role are global, so they are reset here to keep them
    // from reaching the next test.
    void TearDown() override {
        Engine::SceneManager::ClearRegistrations();
        ProcessRole::SetDedicatedServer(false);
        ArenaMatchFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when the
    // function returns.
    void Write(const std::string& name, const std::string& text) { std::ofstream(content.File(name)) << text; }
    // The layout template the scene's asset holder names.
    std::string LayoutOf(const std::string& scene) {
        Engine::Scene* loaded = Engine::SceneManager::LoadScene(scene, Engine::LoadSceneMode::Additive);
        EXPECT_NE(loaded, nullptr);
        auto roots = loaded->RootObjects();
        EXPECT_FALSE(roots.empty());
        if (auto* client = roots.front()->GetComponent<IArenaClientAssets>()) return client->Layout();
        // The prefix tells the two holders apart, since both name the same layout.
        if (auto* authority = roots.front()->GetComponent<IArenaAuthorityAssets>()) return "server:" + authority->Layout();
        return "";
    }
    Engine::Testing::TempDir content;
};

TEST_F(ArenaAssetsTest, ScenesCarryTheHolderOfTheirRoleAndLayoutsLoadOnInstantiation) {
    // The names come back in sorted order, although the JSON lists the good arena first.
    EXPECT_EQ(ArenaAssets::ArenaSceneNames(), (std::vector<std::string>{"Arena_bad_0", "Arena_good_0"}));
    EXPECT_EQ(LayoutOf("Arena_good_0"), "ArenaLayout/good_a");
    // The role is switched after registration and still changes the holder, so it is looked up
    // when the scene loads.
    ProcessRole::SetDedicatedServer(true);
    EXPECT_EQ(LayoutOf("Arena_good_0"), "server:ArenaLayout/good_a");
    EXPECT_TRUE(Engine::SceneManager::HasScene("ArenaReveal_good"));

    StartMatch(Match::MatchEnvironment::AuthorityOnly);
    Engine::GameObject* good = Engine::SceneManager::Instantiate("ArenaLayout/good_a");
    ASSERT_NE(good->GetComponent<Arena>(), nullptr);
    EXPECT_EQ(good->GetComponent<Arena>()->ID, "good_a");
    Engine::Destroy(good);
    // A layout that does not parse fails the instantiation (and so the arena's promise), naming
    // its file.
    try {
        Engine::SceneManager::Instantiate("ArenaLayout/bad_a");
        // Reached only if the broken layout was instantiated without an exception.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Arenas/bad_a.json"), std::string::npos) << e.what();
    }
    rt.Step();
}

}  // namespace
