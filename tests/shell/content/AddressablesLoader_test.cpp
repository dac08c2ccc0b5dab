/*
 * Apart from a plain check of unit conversion, these tests drive the content loader through whole
 * loads against packages served from memory. A test publishes packages, asks for a type, then
 * steps the runtime until a promise settles or a set game time has passed, and checks promises,
 * records, instances and log lines. StartupRunning comes before LoadAssets wherever waiting for a
 * suitable screen is not the subject. Holding a file back on the server lets a test look at a load
 * that is only half done.
 */
#include "shell/content/AddressablesLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "contracts/shell/ContentLoaderHooks.h"
#include "engine/content/ComponentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/shell/content/ContentLoaderTestSupport.h"
#include "tests/support/LogLines.h"

namespace {

using namespace Ruvo::Addressables;
using ContentLoaderTesting::Package;

// The order matters: one test changes the frost package through index 1, and the instance checks
// expect blaze before frost. The two Ruvan entries let a load have one good and one bad package.
const std::vector<Package> Roster = {
    {"ruvan_blaze", "Ruvan", {"Ruvan/blaze"}, {}},
    {"ruvan_frost", "Ruvan", {"Ruvan/frost"}, {}},
    {"weapon_blaze", "Weapon", {"Weapon/blaze"}, {}},
    {"skin_blaze_ember", "RuvanSkin", {"RuvanSkin/blaze_ember"}, {}},
};

// A bare screen for the scenes manager. Its name is set by the scene callback right after the
// component is added, so one class can stand for each screen of the bundle except Root.
class Screen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    std::string name;
    std::string SceneName() const override { return name; }
    void OnSceneActivated() override {}
    void OnSceneFirstActivateSinceBundleLoad() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

class AddressablesLoaderTest : public ::testing::Test, public ContentLoaderTesting::LoaderFixture {
protected:
    // As a member it is built after the LoaderFixture base and destroyed before it, so the log
    // lines of the fixture's own set-up and teardown fall outside the capture.
    Engine::ScopedLogCapture log;

    // Matches a part of the line at exactly the given level. Each comparison adds 0 or 1, so
    // repeated messages are counted, which the retry test needs to tell two attempts from three.
    int Count(Engine::LogLevel level, std::string_view text) {
        int n = 0;
        for (const auto& line : log.Sink().Lines()) n += line.level == level && line.text.find(text) != std::string::npos;
        return n;
    }
    // Gives an empty list both when the type has no record and when its record has no instances
    // yet, so callers can poll it from the moment of the request.
    std::vector<std::string> InstanceNames(AddressableType type) {
        std::vector<std::string> names;
        if (const auto* record = Loader().Record(type))
            for (auto* object : record->Instances()) names.push_back(object->Name());
        return names;
    }
};

TEST(AddressablesDownloadSize, BytesBecomeKilobytesBelowOneMegabyteAndMegabytesFromThere) {
    struct Case {
        uint64_t bytes;
        bool cached;
        int32_t size;
        const char* unit;
    };
    // Sizes round up to whole units: 1536 bytes are 1.5 KB and give 2. The unit is chosen from the
    // bytes before rounding, so 1048575 gives 1024 KB rather than 1 MB, while one byte over a
    // megabyte already gives 2 MB.
    for (const Case& c : {Case{0, true, 0, "KB"}, Case{1, false, 1, "KB"}, Case{1536, false, 2, "KB"},
                          Case{1048575, false, 1024, "KB"}, Case{1048576, false, 1, "MB"},
                          Case{1048577, false, 2, "MB"}}) {
        const auto data = AddressablesLoader::DownloadSizeFromBytes(c.bytes);
        EXPECT_EQ(data.IsCached, c.cached) << c.bytes;
        EXPECT_EQ(data.Size, c.size) << c.bytes;
        EXPECT_EQ(data.SizeType, c.unit) << c.bytes;
    }
}

TEST_F(AddressablesLoaderTest, DownloadSizeSumsTheThreeLabelsUntilTheyAreCached) {
    server->Publish(Roster);
    auto size = Loader().GetDownloadSize();
    Rt().StepUntil([&] { return !size.IsPending(); }, 10);
    ASSERT_TRUE(size.IsResolved());
    EXPECT_EQ(server->Fetches("catalog.json"), 1);
    uint64_t bytes = 0;
    // The three labels together cover the whole roster, so the expected total is the sum of all
    // four served documents. It goes through the same conversion as the loader's answer, which
    // keeps the test independent of the exact document lengths.
    for (const auto& p : Roster) bytes += server->files[p.key + ".json"].size();
    EXPECT_FALSE(size.Value().IsCached);
    EXPECT_EQ(size.Value().Size, AddressablesLoader::DownloadSizeFromBytes(bytes).Size);

    StartupRunning();
    auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
    auto weapons = Loader().LoadAssets(AddressableType::Weapon);
    auto skins = Loader().LoadAssets(AddressableType::RuvanSkin);
    Rt().StepUntil([&] { return !skins.IsPending() && !ruvans.IsPending() && !weapons.IsPending(); }, 100);
    ASSERT_TRUE(ruvans.IsResolved() && weapons.IsResolved() && skins.IsResolved());
    // The packages now lie in the cache directory, so the same query finds zero bytes left, which
    // the conversion reports as cached with 0 KB.
    auto after = Loader().GetDownloadSize();
    Rt().StepUntil([&] { return !after.IsPending(); }, 10);
    EXPECT_TRUE(after.Value().IsCached);
    EXPECT_EQ(after.Value().Size, 0);
    EXPECT_EQ(after.Value().SizeType, "KB");
    EXPECT_EQ(server->Fetches("catalog.json"), 1) << "the catalogue is read once, before the first request";
}

TEST_F(AddressablesLoaderTest, AFailedSizeQueryIsLoggedAndReadsAsCached) {
    // No catalogue at the content address, none in the cache.
    auto size = Loader().GetDownloadSize();
    Rt().StepUntil([&] { return !size.IsPending(); }, 10);
    // The query resolves even though the server answered 404 for the catalogue. A caller cannot
    // tell this result from a full cache; only the logged error shows the difference.
    ASSERT_TRUE(size.IsResolved());
    EXPECT_TRUE(size.Value().IsCached);
    EXPECT_EQ(Count(Engine::LogLevel::Error, "Could not get the download size of the addressables"), 1);
}

TEST_F(AddressablesLoaderTest, EveryTemplateOfTheLabelIsInstantiatedUnderTheGameDataAndTheTypeCompletes) {
    server->Publish(Roster);
    StartupRunning();
    auto* gameData = Engine::GameObject::Create("GameData");
    Engine::SceneManager::DontDestroyOnLoad(gameData);
    // The loader asks this hook for the parent of new instances. The lambda keeps a raw pointer,
    // so the object has to stay alive while loads run.
    MatchTypeArenaHooks::GameDataObject = [gameData] { return gameData; };
    std::vector<AddressableType> loaded;
    AddressablesLoader::OnAddressableLoaded.Add([&](AddressableType t) { loaded.push_back(t); });

    auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
    // The record counts as completed as soon as the last instance exists, before the promise
    // resolves. Taking the time here makes the later difference measure only the delay between the
    // two.
    Rt().StepUntil([&] { return Loader().Record(AddressableType::Ruvan)->LoadingCompleted(); }, 20);
    const double instancesReady = Engine::Time::GameTime();
    EXPECT_TRUE(ruvans.IsPending()) << "the promise waits 0.2 s after the last instance";
    Rt().StepUntil([&] { return !ruvans.IsPending(); }, 30);
    ASSERT_TRUE(ruvans.IsResolved());
    // The end of the wait is noticed only on a frame, so the measured delay may run over by up to
    // one sixtieth of a second.
    EXPECT_NEAR(Engine::Time::GameTime() - instancesReady, 0.2, 1.0 / 60 + 1e-6);
    EXPECT_EQ(loaded, std::vector<AddressableType>{AddressableType::Ruvan});
    EXPECT_EQ(InstanceNames(AddressableType::Ruvan), (std::vector<std::string>{"Ruvan/blaze", "Ruvan/frost"}));
    for (auto* object : Loader().Record(AddressableType::Ruvan)->Instances())
        EXPECT_EQ(object->GetTransform().Parent(), &gameData->GetTransform());
    // Ruvans alone satisfy neither check: weapons are missing for the first and skins for the
    // second.
    EXPECT_FALSE(Loader().AreRuvansAndWeaponsLoaded());
    EXPECT_FALSE(Loader().AreSkinsLoaded());
}

TEST_F(AddressablesLoaderTest, ASecondRequestOfATypeGetsTheFirstPromise) {
    server->Publish(Roster);
    StartupRunning();
    auto first = Loader().LoadAssets(AddressableType::Ruvan);
    auto second = Loader().LoadAssets(AddressableType::Ruvan);
    EXPECT_TRUE(first.SameAs(second));
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Info, "Loading addressables of type Ruvan"));
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Info,
                                         "Loading of addressables of type Ruvan was already requested"));
    EXPECT_EQ(Loader().Records().size(), 1u);
    Rt().StepUntil([&] { return !first.IsPending(); }, 60);
    EXPECT_TRUE(Loader().LoadAssets(AddressableType::Ruvan).SameAs(first)) << "also once it is complete";
    // Still two instances after three requests: a repeated request neither downloads nor
    // instantiates again.
    EXPECT_EQ(InstanceNames(AddressableType::Ruvan).size(), 2u);
}

TEST_F(AddressablesLoaderTest, OutsideTheStartUpTemplatesWaitOnOtherScreensAndInAMatch) {
    server->Publish(Roster);
    // Screens come from the scenes manager: a lobby bundle of bare screens.
    for (const auto& name : Ruvo::Helpers::RuvoScenesManager::BundleScenes(Ruvo::Helpers::ScenesBundle::LobbyMenu)) {
        // Root is registered separately below because it needs a RootSceneManager in place of a
        // bare screen.
        if (name == "Root") continue;
        // The name is captured by value because the scene is built later, when the loop variable
        // is gone.
        Engine::SceneManager::RegisterScene(name, [name](Engine::Scene&) {
            Engine::GameObject::Create(name)->AddComponent<Screen>()->name = name;
        });
    }
    Engine::SceneManager::RegisterScene("Root", [](Engine::Scene&) {
        Engine::GameObject::Create("Root")->AddComponent<Ruvo::Helpers::RootSceneManager>();
    });
    Engine::GameObject::Create("Manager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
    auto bundle = Ruvo::Helpers::RuvoScenesManager::LoadSceneBundle(Ruvo::Helpers::ScenesBundle::LobbyMenu, 4);
    Rt().StepUntil([&] { return !bundle.IsPending(); }, 200);
    ASSERT_TRUE(bundle.IsResolved());

    struct Case {
        const char* screen;
        bool inMatch;
        bool localMatchStarting;
        bool allowed;
    };
    // Shop and Mailbox refuse even with no match about. Menu refuses when either match flag is set
    // alone, and is allowed with both clear, as are the last two screens. No start-up promise is
    // set in this test, as that would allow every case.
    for (const Case& c : {Case{"Shop", false, false, false}, Case{"Mailbox", false, false, false},
                          Case{"Menu", true, false, false}, Case{"Menu", false, true, false},
                          Case{"Menu", false, false, true}, Case{"Characters", false, false, true},
                          Case{"Tournament Info", false, false, true}}) {
        Ruvo::Helpers::RuvoScenesManager::ActivateScene(c.screen);
        RunFor(0.3);
        // The hooks copy the case, since they stay installed after the loop has moved on to the
        // next one.
        MatchServiceHooks::IsInMatch = [c] { return c.inMatch; };
        ContentLoaderHooks::IsLocalMatchStartingOrActive = [c] { return c.localMatchStarting; };
        EXPECT_EQ(AddressablesLoader::CanInstantiatingResourcesAtThisMoment(), c.allowed)
            << c.screen << c.inMatch << c.localMatchStarting;
    }
    ContentLoaderHooks::IsLocalMatchStartingOrActive = [] { return false; };  // the fixture restores it too

    // A load asked for in the shop waits there and goes on in the menu.
    MatchServiceHooks::IsInMatch = [] { return false; };
    Ruvo::Helpers::RuvoScenesManager::ActivateScene("Shop");
    RunFor(0.3);
    auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
    RunFor(5.0);
    EXPECT_TRUE(ruvans.IsPending());
    EXPECT_TRUE(InstanceNames(AddressableType::Ruvan).empty());
    EXPECT_EQ(server->Fetches("ruvan_blaze.json"), 0) << "nothing is downloaded before it may be instantiated";
    Ruvo::Helpers::RuvoScenesManager::ActivateScene("Menu");
    RunFor(0.3);
    // The 0.8 s must cover noticing the new screen, both downloads and instances, and the 0.2 s
    // the promise waits after the last instance.
    RunFor(0.5 + 0.2 + 0.1);
    EXPECT_TRUE(ruvans.IsResolved());
    EXPECT_EQ(InstanceNames(AddressableType::Ruvan).size(), 2u);
}

TEST_F(AddressablesLoaderTest, CharactersAndWeaponsAreAnnouncedTwoSecondsAfterTheLastWeapon) {
    server->Publish(Roster);
    // Keeps the weapon type unfinished for as long as the test wants, while the characters
    // complete.
    server->held.insert("weapon_blaze.json");
    StartupRunning();
    int announced = 0;
    AddressablesLoader::OnRuvansAndWeaponsLoaded.Add([&] { ++announced; });
    auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
    auto weapons = Loader().LoadAssets(AddressableType::Weapon);
    // Longer than the two-second delay, so an announcement triggered by the characters alone would
    // have shown up by now.
    RunFor(3.0);
    EXPECT_TRUE(ruvans.IsResolved());
    EXPECT_TRUE(weapons.IsPending());
    EXPECT_EQ(announced, 0);
    server->Release("weapon_blaze.json");
    // The loaded check turns true with the last weapon, two seconds before the event fires, so
    // this moment is the start of the measured delay.
    Rt().StepUntil([&] { return Loader().AreRuvansAndWeaponsLoaded(); }, 10);
    const double lastWeapon = Engine::Time::GameTime();
    Rt().StepUntil([&] { return announced > 0; }, 200);
    EXPECT_EQ(announced, 1);
    EXPECT_NEAR(Engine::Time::GameTime() - lastWeapon, 2.0, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(weapons.IsResolved());
}

// A load that cannot start is tried three times, 3 s apart; then it is abandoned: its promise
// rejects, its record goes, and the next request starts afresh.
TEST_F(AddressablesLoaderTest, ThreeFailedStartsAbandonTheTypeAndTheNextRequestStartsAfresh) {
    server->Publish(Roster);
    StartupRunning();
    // Makes the content system source throw, so each attempt fails before anything is fetched.
    noContentSystem = true;
    auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
    std::string error;
    ruvans.Then([] {}, [&](const Engine::Error& e) { error = Engine::ErrorMessage(e); });
    const std::string failedStart = "Loading addressables of type Ruvan. Error: no content address is set";
    // The first attempt runs inside LoadAssets itself: its error is logged before a single frame
    // has been stepped.
    EXPECT_EQ(Count(Engine::LogLevel::Error, failedStart), 1);
    // Attempts fall at 0, 3 and 6 s. The checks come at 2.9 s with one error, at 3.1 s with two,
    // and at 6.1 s with three and the promise rejected.
    RunFor(2.9);
    EXPECT_EQ(Count(Engine::LogLevel::Error, failedStart), 1);
    RunFor(0.2);
    EXPECT_EQ(Count(Engine::LogLevel::Error, failedStart), 2);
    EXPECT_TRUE(ruvans.IsPending());
    RunFor(3.0);
    EXPECT_EQ(Count(Engine::LogLevel::Error, failedStart), 3);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "Aborting loading of Ruvan"));
    ASSERT_TRUE(ruvans.IsRejected());
    EXPECT_NE(error.find("Aborting loading of Ruvan"), std::string::npos);
    EXPECT_EQ(Loader().Record(AddressableType::Ruvan), nullptr);
    EXPECT_FALSE(Loader().ProgressRoutineRunning());
    RunFor(10.0);
    EXPECT_EQ(Count(Engine::LogLevel::Error, failedStart), 3) << "no fourth attempt";

    noContentSystem = false;
    auto again = Loader().LoadAssets(AddressableType::Ruvan);
    // The old promise stays rejected for whoever holds it; the new request gets its own, since the
    // record that held the old one was removed.
    EXPECT_FALSE(again.SameAs(ruvans));
    Rt().StepUntil([&] { return !again.IsPending(); }, 60);
    EXPECT_TRUE(again.IsResolved());
    EXPECT_EQ(InstanceNames(AddressableType::Ruvan).size(), 2u);
}

TEST_F(AddressablesLoaderTest, ALoadFailingAfterItStartedRejectsDropsItsInstancesAndRunsAgainOnceMended) {
    std::vector<Package> roster = Roster;
    roster[1].component = "LoaderTestMarker";  // frost's template needs a component type
    // The factory does nothing. Only the registered name matters, because building frost's
    // template looks it up.
    Engine::Content::ComponentTypes::Register("LoaderTestMarker", [](Engine::GameObject&, const nlohmann::json&) {});
    struct Case {
        const char* what;
        std::function<void()> breakIt, mendIt;
        const char* error;
    };
    const std::string frost = "ruvan_frost.json";
    // Filled in the loop after each Publish. The mending lambdas capture it by reference, so they
    // put back the document of the current round.
    std::string trueFrost;
    // Each case fails at a different stage. Flipping one bit of byte 10 keeps the size but changes
    // the hash; erasing the file makes the server answer 404; clearing the component types lets
    // the download succeed and the build fail.
    const std::vector<Case> cases = {
        {"a tampered package", [&] { server->files[frost][10] ^= 1; }, [&] { server->files[frost] = trueFrost; },
         "its size or hash does not match the catalogue"},
        {"a package missing at the address", [&] { server->files.erase(frost); },
         [&] { server->files[frost] = trueFrost; }, "could not download \"ruvan_frost\""},
        {"a template that does not build", [] { Engine::Content::ComponentTypes::Clear(); },
         [] {
             Engine::Content::ComponentTypes::Register("LoaderTestMarker",
                                                       [](Engine::GameObject&, const nlohmann::json&) {});
         },
         "unknown component type \"LoaderTestMarker\""},
    };
    StartupRunning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mended load of the previous case left good packages in the cache. Without emptying
        // it, frost would be read from there and the broken server file would go unnoticed.
        for (const auto& file : std::filesystem::directory_iterator(cacheDir.Path())) std::filesystem::remove_all(file);
        server->files.clear();
        server->Publish(roster);
        trueFrost = server->files[frost];
        c.breakIt();
        // The good package comes first, so an instance exists when the bad one fails.
        server->held = {frost};
        auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
        std::string error;
        ruvans.Then([] {}, [&](const Engine::Error& e) { error = Engine::ErrorMessage(e); });
        // Blaze is served at once while frost is held, so this stops with exactly one instance
        // made and the load still open.
        Rt().StepUntil([&] { return !InstanceNames(AddressableType::Ruvan).empty(); }, 20);
        auto made = Loader().Record(AddressableType::Ruvan)->Instances();
        ASSERT_EQ(made.size(), 1u);
        // The handle turns false once its object is destroyed, which a raw pointer could not show.
        Engine::Handle<Engine::GameObject> good(made[0]);
        RunFor(0.2);
        EXPECT_TRUE(Overlay().IsVisible()) << "bytes are still to come";
        server->Release(frost);
        Rt().StepUntil([&] { return !ruvans.IsPending(); }, 20);
        ASSERT_TRUE(ruvans.IsRejected());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_GT(Count(Engine::LogLevel::Error, "Loading addressables of type Ruvan failed"), 0);
        // Gives the destruction of the instances a frame to take effect before the handle is read.
        Rt().Step();
        EXPECT_FALSE(good) << "the instances of a failed load are destroyed";
        EXPECT_EQ(Loader().Record(AddressableType::Ruvan), nullptr);
        EXPECT_FALSE(Loader().ProgressRoutineRunning());
        EXPECT_FALSE(Overlay().IsVisible());

        c.mendIt();
        // The same loader is used again here, which shows that the failure left nothing behind to
        // block the type.
        auto again = Loader().LoadAssets(AddressableType::Ruvan);
        EXPECT_FALSE(again.SameAs(ruvans));
        Rt().StepUntil([&] { return !again.IsPending(); }, 60);
        EXPECT_TRUE(again.IsResolved());
        EXPECT_EQ(InstanceNames(AddressableType::Ruvan), (std::vector<std::string>{"Ruvan/blaze", "Ruvan/frost"}));
        Engine::DestroyImmediate(&Loader().GetGameObject());  // the next case starts with a fresh process's loader
    }
}

}  // namespace
