/*
 * Exercises ContentSystem from catalogue to cache folder to built object, with a fetcher that the
 * test answers by hand or through autoAnswer. The usual path is to start an operation, step the
 * runtime so the request reaches the fetcher, answer it, then read the operation's promise, the
 * log and the cache folder. The step must come before the answer, because the fetcher has no
 * request to answer until a frame has run. The fetcher and the folder belong to the fixture and
 * outlive any one ContentSystem, so a test replaces the system to act out a restart.
 */
#include "engine/content/ContentSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/content/ComponentTypes.h"
#include "engine/content/Sha256.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Content;
using ContentTests::FakeFetcher;
using ContentTests::TempDir;
using Engine::Testing::TestRuntime;
using nlohmann::json;

namespace {

// Has no trailing slash: Url puts one before the key, while Make hands the system a base that
// already ends in one. The tests thus also pin that joining the two gives a single slash.
const std::string Base = "https://cdn.test/content";

std::string Url(const std::string& key) { return Base + "/" + key + ".json"; }

// Size and hash are computed from the bytes given, so an entry matches exactly those bytes. A test
// gets a mismatch by serving something else, not by editing the entry.
CatalogEntry Entry(const std::string& key, std::vector<std::string> labels, const std::string& bytes,
                   std::vector<std::string> templates = {}, std::vector<std::string> assets = {}) {
    return CatalogEntry{key, std::move(labels), bytes.size(), Sha256Hex(bytes), std::move(templates), std::move(assets)};
}

// Sees whether its object's children exist when it wakes.
class Marker : public Component {
public:
    int value = 0;
    bool sawChild = false;
    // The lookup happens at wake time and its result is kept, so waking before the children are
    // built would leave sawChild false for good.
    void Awake() override { sawChild = GetGameObject().FindChild("Barrel") != nullptr; }
};

// Covers three kinds of template: one described in place, one that names a template registered in
// code, and one with an unregistered component type. The last does not stop the package from
// loading; it fails when that template is instantiated. Whitespace counts too, since size and hash
// are taken over the raw text.
const std::string AlphaBytes = R"({
  "templates": {
    "Alpha": { "object": { "name": "Alpha", "position": [1, 2, 3],
                           "components": [ { "type": "Marker", "value": 3 } ],
                           "children": [ { "name": "Barrel" } ] } },
    "Legacy": { "template": "LegacyCrate" },
    "Broken": { "object": { "name": "BrokenThing", "components": [ { "type": "NoSuchType" } ] } } },
  "assets": { "AlphaStats": { "speed": 4.5 } } })";
// Keep a single 7 in this text: the damaged cache test finds that digit and changes it to get
// different bytes of the same length.
const std::string BetaBytes = R"({ "assets": { "BetaStats": { "damage": 7 } } })";

class ContentSystemTest : public ::testing::Test {
protected:
    // Tests start with the catalogue already set, so they can request packages at once. Those
    // about a missing or fetched catalogue call Make again and get a system without one.
    void SetUp() override {
        // The value is stored after AddComponent returns, and a description without one gives 0.
        ComponentTypes::Register("Marker", [](GameObject& o, const json& s) { o.AddComponent<Marker>()->value = s.value("value", 0); });
        SceneManager::RegisterTemplate("LegacyCrate", [](GameObject& o) { o.SetTag("legacy"); });
        content = Make();
        content->SetCatalog(DefaultCatalog());
    }
    // The system goes first, while the runtime, the fetcher and the component types still exist,
    // because its end rejects requests that are still waiting. The component registry is shared by
    // the whole process and must not carry over into the next test.
    void TearDown() override {
        content.reset();
        ComponentTypes::Clear();
    }

    // "Ruvan" selects both packages and "Weapon" just beta. Order matters here: tests expect alpha
    // before beta, and the templates in the order listed.
    static ContentCatalog DefaultCatalog() {
        return ContentCatalog({Entry("alpha", {"Ruvan"}, AlphaBytes, {"Alpha", "Legacy", "Broken"}, {"AlphaStats"}),
                               Entry("beta", {"Weapon", "Ruvan"}, BetaBytes, {}, {"BetaStats"})});
    }
    // The new system shares the folder and the fetcher with the one before it, so stored files and
    // the list of past requests survive. The catalogue does not; the caller sets or loads it
    // again.
    std::unique_ptr<ContentSystem> Make() {
        return std::make_unique<ContentSystem>(ContentSettings{Base + "/", cache.Str(), fetcher});
    }
    // Returns as soon as the operation is done, whether it resolved or rejected, so callers still
    // have to check the outcome.
    template <class T>
    void StepUntilDone(const std::shared_ptr<ContentOperation<T>>& op) {
        rt.StepUntil([&] { return op->IsDone(); }, 10);
    }
    // Steps until the promise settles. A rejection is recorded as a test failure with its message,
    // and an empty T is returned so that the caller's own comparison can run without reading a
    // value that was never set.
    template <class T>
    T Settled(const Promise<T>& p) {
        rt.StepUntil([&] { return !p.IsPending(); }, 10);
        EXPECT_TRUE(p.IsResolved()) << ErrorMessage(p.GetError());
        return p.IsResolved() ? p.Value() : T{};
    }
    // Sorted because a directory iterator gives entries in no particular order.
    std::vector<std::string> CachedFiles() const {
        std::vector<std::string> names;
        for (const auto& f : std::filesystem::directory_iterator(cache.Path())) names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared first and so destroyed last, after the system, the fetcher and the folder.
    TestRuntime rt;
    TempDir cache;
    std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
    std::unique_ptr<ContentSystem> content;
};

struct RefusalCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::string listed;  // the bytes the catalogue describes
    // What the server answers: the bytes sent, or nullopt for a failed fetch.
    std::function<std::optional<std::string>(const std::string& listed)> serve;
    // A fragment looked for in the errors of both operations and in the logged warning.
    const char* message;
};

// GoogleTest finds this by its name and prints the case name in its output in place of the raw
// contents of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ContentRefusal : public ContentSystemTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ContentRefusal, RejectsAndCachesNothing) {
    const auto& c = GetParam();
    // The entry describes c.listed, so a case that serves those same bytes passes the size and
    // hash checks and is refused for its content instead.
    content->SetCatalog(ContentCatalog({Entry("alpha", {"Ruvan"}, c.listed, {"Alpha"})}));
    ScopedLogCapture log;
    auto op = content->LoadPackages("alpha");
    auto placed = content->Instantiate({"alpha", "Alpha", ResourceType::Template});
    rt.Step();
    ASSERT_EQ(fetcher->CountFor(Url("alpha")), 1u) << "both requests share one download";
    // Succeed means just that the transfer worked; whether the bytes are acceptable is for the
    // system to decide. The answer is handled inside this call, so the errors can be read below
    // without another step.
    if (auto bytes = c.serve(c.listed))
        fetcher->Succeed(Url("alpha"), *bytes);
    else
        fetcher->Fail(Url("alpha"), "HTTP 503");

    for (const auto& error : {op->Completion().GetError(), placed->Completion().GetError()}) {
        ASSERT_TRUE(error);
        EXPECT_NE(ErrorMessage(error).find(c.message), std::string::npos) << ErrorMessage(error);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.message));
    EXPECT_TRUE(CachedFiles().empty());
    // The full size still counts as left to download, which shows the refused bytes were not taken
    // as cached. For NotAPackage that is the 9 bytes of its listed text.
    EXPECT_EQ(Settled(content->GetDownloadSize({"alpha"})), c.listed.size());

    // This request is left unanswered, so TearDown rejects it when the system ends. The empty
    // handler takes that rejection.
    content->LoadPackages("alpha")->Completion().Catch([](const Error&) {});
    rt.Step();
    EXPECT_EQ(fetcher->CountFor(Url("alpha")), 2u) << "a failure is not remembered: the next request tries again";
}

// WrongHash and WrongSize still serve valid JSON, so only the comparison with the catalogue can
// refuse them. NotAPackage and BrokenTemplate serve exactly what was listed and fail later, when
// the content is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentRefusal,
    ::testing::Values(
        RefusalCase{"WrongHash", AlphaBytes,
                    [](const std::string& b) -> std::optional<std::string> {
                        std::string tampered = b;
                        // Turns 4.5 into 9.5: the length stays the same and the text still parses,
                        // so the hash alone gives it away.
                        tampered[tampered.find("4.5")] = '9';
                        return tampered;
                    },
                    "does not match the catalogue"},
        RefusalCase{"WrongSize", AlphaBytes, [](const std::string& b) -> std::optional<std::string> { return b + " "; },
                    "does not match the catalogue"},
        RefusalCase{"NotAPackage", "[1, 2, 3]", [](const std::string& b) -> std::optional<std::string> { return b; },
                    "is not a JSON object"},
        RefusalCase{"BrokenTemplate", R"({"templates": {"Alpha": {"object": 5}}})",
                    [](const std::string& b) -> std::optional<std::string> { return b; }, "needs either"},
        RefusalCase{"FetchFailed", AlphaBytes, [](const std::string&) -> std::optional<std::string> { return std::nullopt; },
                    "could not download \"alpha\": HTTP 503"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentSystemTest, DownloadSizeCountsOnlyPackagesNotCached) {
    ScopedLogCapture log;
    // Alpha is matched by its label and by its key, beta by two labels, yet the sum holds each
    // size once.
    EXPECT_EQ(Settled(content->GetDownloadSize({"Ruvan", "alpha", "Weapon"})), AlphaBytes.size() + BetaBytes.size())
        << "a package selected twice counts once";
    // A selector that matches nothing resolves to 0 with a warning; it does not reject.
    EXPECT_EQ(Settled(content->GetDownloadSize({"nothing-like-it"})), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no package matches \"nothing-like-it\""));

    auto op = content->LoadPackages("alpha");
    rt.Step();
    fetcher->Succeed(Url("alpha"), AlphaBytes);
    ASSERT_TRUE(op->Completion().IsResolved());
    EXPECT_EQ(Settled(content->GetDownloadSize({"Ruvan"})), BetaBytes.size());
    EXPECT_EQ(Settled(content->GetDownloadSize({"alpha"})), 0u);

    // A restart finds the package in the cache folder and reads it from there.
    content = Make();
    content->SetCatalog(DefaultCatalog());
    EXPECT_EQ(Settled(content->GetDownloadSize({"alpha"})), 0u);
    auto again = content->LoadPackages("alpha");
    StepUntilDone(again);
    ASSERT_TRUE(again->Completion().IsResolved());
    EXPECT_EQ(again->Completion().Value().at(0)->AssetNames(), std::vector<std::string>{"AlphaStats"});
    // Still the one request from before the restart, as the fetcher's list carries over.
    EXPECT_EQ(fetcher->CountFor(Url("alpha")), 1u);

    // A new version in the catalogue is not cached; storing it drops the old file.
    const std::string v2 = R"({ "assets": { "AlphaStats": { "speed": 5 } } })";
    // The key stays the same but the hash differs, so the stored file no longer fits the entry and
    // the whole of v2 has to be downloaded.
    content->SetCatalog(ContentCatalog({Entry("alpha", {"Ruvan"}, v2, {}, {"AlphaStats"})}));
    EXPECT_EQ(Settled(content->GetDownloadSize({"alpha"})), v2.size());
    auto update = content->LoadAsset({"alpha", "AlphaStats", ResourceType::DataAsset});
    rt.Step();
    fetcher->Succeed(Url("alpha"), v2);
    ASSERT_TRUE(update->Completion().IsResolved());
    EXPECT_EQ(update->Completion().Value()["speed"], 5);
    // The file name holds key and hash, so old and new versions have different names. Finding
    // exactly one file shows that the old one was removed.
    EXPECT_EQ(CachedFiles(), std::vector<std::string>{"alpha." + Sha256Hex(v2) + ".json"});
}

TEST_F(ContentSystemTest, ADamagedCacheFileIsDownloadedAgain) {
    auto first = content->LoadPackages("beta");
    rt.Step();
    fetcher->Succeed(Url("beta"), BetaBytes);
    ASSERT_TRUE(first->Completion().IsResolved());
    const auto file = cache.Path() / ("beta." + Sha256Hex(BetaBytes) + ".json");
    std::string damaged = BetaBytes;
    // The 7 becomes an 8, so the file keeps its size and stays valid JSON; a check of size or
    // syntax would not notice. The stream below is a temporary in its own block, so the file is
    // flushed and closed before it is read.
    damaged[damaged.find('7')] = '8';
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged; }

    content = Make();
    content->SetCatalog(DefaultCatalog());
    ScopedLogCapture log;
    auto op = content->LoadPackages("beta");
    rt.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cached copy of \"beta\" is damaged"));
    // The first download plus the one that replaces the damaged copy.
    ASSERT_EQ(fetcher->CountFor(Url("beta")), 2u);
    fetcher->Succeed(Url("beta"), BetaBytes);
    EXPECT_TRUE(op->Completion().IsResolved());
}

TEST_F(ContentSystemTest, ProgressAdvancesPerHandleAndCompletes) {
    // Two handles overlap on alpha: this one waits for both packages, the next for alpha alone,
    // and each measures progress against its own total.
    auto packages = content->LoadPackages("Ruvan");
    auto placed = content->Instantiate({"alpha", "Alpha", ResourceType::Template});
    EXPECT_FALSE(packages->IsDone());
    EXPECT_FLOAT_EQ(packages->Progress(), 0.0f);
    EXPECT_TRUE(fetcher->requests.empty()) << "requests start from the frame loop";

    rt.Step();
    ASSERT_EQ(fetcher->requests.size(), 2u);
    // The catalogue's size is passed on as the limit, so a longer body can be cut off by the
    // fetcher.
    EXPECT_EQ(fetcher->For(Url("alpha")).maxBytes, AlphaBytes.size());
    const uint64_t total = AlphaBytes.size() + BetaBytes.size();
    EXPECT_EQ(packages->GetDownloadStatus().totalBytes, total);
    EXPECT_EQ(placed->GetDownloadStatus().totalBytes, AlphaBytes.size());

    // One report from the fetcher moves both handles, as they share this download. The halving
    // rounds down, hence the tolerance in the checks.
    fetcher->For(Url("alpha")).progress(AlphaBytes.size() / 2, AlphaBytes.size());
    EXPECT_EQ(packages->GetDownloadStatus().downloadedBytes, AlphaBytes.size() / 2);
    EXPECT_NEAR(placed->Progress(), 0.5f, 0.01f);
    // Beta has 46 bytes and 460 are reported, with a total of 0. The count is held at the 46 from
    // the catalogue, so the sum cannot pass the handle's total.
    fetcher->For(Url("beta")).progress(BetaBytes.size() * 10, 0);  // more than announced counts as all
    EXPECT_NEAR(packages->Progress(), float(AlphaBytes.size() / 2 + BetaBytes.size()) / float(total), 0.01f);

    // Finishes the placed object within this call, while the other handle goes on waiting for
    // beta.
    fetcher->Succeed(Url("alpha"), AlphaBytes);
    EXPECT_TRUE(placed->IsDone());
    EXPECT_FLOAT_EQ(placed->Progress(), 1.0f);
    EXPECT_FALSE(packages->IsDone());
    EXPECT_LT(packages->Progress(), 1.0f) << "not complete before every package is in";

    fetcher->Succeed(Url("beta"), BetaBytes);
    ASSERT_TRUE(packages->Completion().IsResolved());
    EXPECT_FLOAT_EQ(packages->Progress(), 1.0f);
    const auto& loaded = packages->Completion().Value();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->Key(), "alpha");
    EXPECT_EQ(loaded[1]->Key(), "beta");
    EXPECT_EQ(packages->GetDownloadStatus().downloadedBytes, total);
}

TEST_F(ContentSystemTest, NeverCompletesInsideTheStartingCall) {
    // Answers inside Fetch, the earliest a result can arrive. The operations must still be pending
    // when the starting calls return, so a caller can attach its handlers first.
    fetcher->autoAnswer = [](const std::string&) { return FetchResult{true, BetaBytes, ""}; };
    auto op = content->LoadPackages("beta");
    auto size = content->GetDownloadSize({"beta"});
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(size.IsPending());
    rt.Step();
    EXPECT_TRUE(op->Completion().IsResolved());

    // Nothing needs fetching or reading this time, yet the result still waits for a frame, so
    // callers see the same order of events in either case.
    auto cached = content->LoadPackages("beta");  // in memory now
    EXPECT_FALSE(cached->IsDone());
    rt.Step();
    EXPECT_TRUE(cached->Completion().IsResolved());
}

TEST_F(ContentSystemTest, InstantiatesTemplatesAndLoadsAssets) {
    fetcher->autoAnswer = [](const std::string&) { return FetchResult{true, AlphaBytes, ""}; };
    GameObject* parent = GameObject::Create("GameData");
    // Three requests for one package, with a single download between them. The parent is passed
    // here so the test can check where the object ends up.
    auto alpha = content->Instantiate({"alpha", "Alpha", ResourceType::Template}, parent);
    auto legacy = content->Instantiate({"alpha", "Legacy", ResourceType::Template});
    auto stats = content->LoadAsset({"alpha", "AlphaStats", ResourceType::DataAsset});
    // Waits for the asset alone; the checks below rely on the two objects being finished by then
    // as well.
    StepUntilDone(stats);
    EXPECT_EQ(fetcher->requests.size(), 1u);

    ASSERT_TRUE(alpha->Completion().IsResolved()) << ErrorMessage(alpha->Completion().GetError());
    GameObject* object = alpha->Completion().Value();
    EXPECT_EQ(object->Name(), "Alpha");
    EXPECT_EQ(object->Parent(), parent);
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_EQ(object->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    auto* marker = object->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->value, 3);
    EXPECT_TRUE(marker->sawChild) << "components wake once the whole tree is built";

    ASSERT_TRUE(legacy->Completion().IsResolved());
    // The tag is set by the function registered in SetUp, which shows that the package's entry led
    // to the template in code.
    EXPECT_EQ(legacy->Completion().Value()->Tag(), "legacy");
    ASSERT_TRUE(stats->Completion().IsResolved());
    EXPECT_EQ(stats->Completion().Value()["speed"], 4.5);
}

TEST_F(ContentSystemTest, FailedInstantiationsRejectAndLeaveNothing) {
    fetcher->autoAnswer = [](const std::string&) { return FetchResult{true, AlphaBytes, ""}; };
    ScopedLogCapture log;
    GameObject* doomed = GameObject::Create("Doomed");
    struct Case {
        const char* name;
        ResourceLocation location;
        GameObject* parent;
        const char* message;
    };
    // The cases fail at different points: finding the template, finding the package, building a
    // component, and attaching to the parent.
    const std::vector<Case> cases{
        {"UnknownTemplate", {"alpha", "Nope", ResourceType::Template}, nullptr, "has no template \"Nope\""},
        {"UnknownPackage", {"gamma", "Alpha", ResourceType::Template}, nullptr, "no package \"gamma\""},
        {"UnknownComponentType", {"alpha", "Broken", ResourceType::Template}, nullptr, "unknown component type \"NoSuchType\""},
        {"ParentDestroyed", {"alpha", "Alpha", ResourceType::Template}, doomed, "was destroyed"},
    };
    std::vector<std::shared_ptr<ContentOperation<GameObject*>>> ops;
    // Operations are stored in the order of the cases, so one index serves both lists below.
    for (const auto& c : cases) ops.push_back(content->Instantiate(c.location, c.parent));
    // The parent is alive when Instantiate is called and gone before the first frame, so it has to
    // be checked again when the object is placed.
    Destroy(doomed);
    rt.StepFrames(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(ops[i]->Completion().IsRejected());
        EXPECT_NE(ErrorMessage(ops[i]->Completion().GetError()).find(cases[i].message), std::string::npos)
            << ErrorMessage(ops[i]->Completion().GetError());
    }
    // BrokenThing is the object's name inside the template called Broken, so finding it would mean
    // a half-built object was left behind. An Alpha would mean it was placed without its destroyed
    // parent.
    EXPECT_EQ(World::Find("BrokenThing"), nullptr);
    EXPECT_EQ(World::Find("Alpha"), nullptr);
}

TEST_F(ContentSystemTest, LocationsComeFromTheCatalogueWithoutDownloading) {
    auto op = content->LoadResourceLocations("Ruvan");
    StepUntilDone(op);
    ASSERT_TRUE(op->Completion().IsResolved());
    // Package by package, templates before assets, in catalogue order. Broken is listed too,
    // because nothing is built or read to answer this.
    const std::vector<ResourceLocation> expected{{"alpha", "Alpha", ResourceType::Template},
                                                 {"alpha", "Legacy", ResourceType::Template},
                                                 {"alpha", "Broken", ResourceType::Template},
                                                 {"alpha", "AlphaStats", ResourceType::DataAsset},
                                                 {"beta", "BetaStats", ResourceType::DataAsset}};
    EXPECT_EQ(op->Completion().Value(), expected);
    EXPECT_TRUE(fetcher->requests.empty());
}

TEST_F(ContentSystemTest, AnUnsafeKeyHandedOverInCodeIsNeverFetchedOrStored) {
    // Used in a file name, this key would climb out of the cache folder. The catalogue is built
    // directly in code, so the system has to refuse the key itself.
    content->SetCatalog(ContentCatalog({Entry("../escape", {"Ruvan"}, BetaBytes, {}, {"BetaStats"})}));
    ScopedLogCapture log;
    auto op = content->LoadPackages("Ruvan");
    auto asset = content->LoadAsset({"../escape", "BetaStats", ResourceType::DataAsset});
    rt.StepFrames(2);
    EXPECT_TRUE(op->Completion().IsRejected());
    EXPECT_TRUE(asset->Completion().IsRejected());
    EXPECT_TRUE(fetcher->requests.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unsafe package key"));
    EXPECT_TRUE(CachedFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(cache.Path().parent_path() / "escape.json"));
}

TEST_F(ContentSystemTest, TheCatalogueIsFetchedAndKeptForStartsWithoutAConnection) {
    const std::string catalogText =
        json{{"packages", json::array({{{"key", "beta"}, {"labels", {"Weapon"}}, {"size", BetaBytes.size()},
                                        {"sha256", Sha256Hex(BetaBytes)}, {"assets", {"BetaStats"}}}})}}
            .dump();
    content = Make();
    // LoadCatalog has to follow before the next frame. With no load under way the request would be
    // rejected, as WithoutACatalogueRequestsReject shows.
    auto early = content->LoadResourceLocations("Weapon");  // waits for the catalogue
    auto load = content->LoadCatalog();
    EXPECT_TRUE(load.SameAs(content->LoadCatalog())) << "one fetch while loading";
    rt.Step();
    ASSERT_EQ(fetcher->CountFor(Base + "/catalog.json"), 1u);
    fetcher->Succeed(Base + "/catalog.json", catalogText);
    EXPECT_TRUE(load.IsResolved());
    ASSERT_TRUE(early->Completion().IsResolved());
    EXPECT_EQ(early->Completion().Value().size(), 1u);

    // The next start has no connection: the cached copy serves.
    content = Make();
    // The text in this result reappears in brackets in the warning, which tells why the cached
    // copy was used.
    fetcher->autoAnswer = [](const std::string&) { return FetchResult{false, "", "offline"}; };
    ScopedLogCapture log;
    auto offline = content->LoadCatalog();
    rt.Step();
    EXPECT_TRUE(offline.IsResolved());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "using the cached content catalogue (offline)"));
    ASSERT_NE(content->Catalog(), nullptr);
    EXPECT_NE(content->Catalog()->Find("beta"), nullptr);
}

TEST_F(ContentSystemTest, WithoutACatalogueRequestsReject) {
    content = Make();
    // The transfer succeeds but the text does not parse, so this is a bad catalogue and not a
    // failed fetch. The folder is empty, so there is no copy to fall back on.
    fetcher->autoAnswer = [](const std::string&) { return FetchResult{true, "not json", ""}; };
    ScopedLogCapture log;
    // No load has been started, so there is nothing to wait for and the request rejects on the
    // first frame.
    auto before = content->GetDownloadSize({"Ruvan"});
    rt.Step();
    ASSERT_TRUE(before.IsRejected());
    EXPECT_NE(ErrorMessage(before.GetError()).find("no content catalogue"), std::string::npos);

    auto load = content->LoadCatalog();  // garbage fetched, nothing cached
    // Waits for the load already under way and fails along with it.
    auto waiting = content->LoadPackages("Ruvan");
    rt.Step();
    EXPECT_TRUE(load.IsRejected());
    EXPECT_TRUE(waiting->Completion().IsRejected());
    EXPECT_EQ(content->Catalog(), nullptr);
}

TEST_F(ContentSystemTest, ShuttingDownRejectsWaitingRequests) {
    ScopedLogCapture log;
    auto op = content->LoadPackages("alpha");
    rt.Step();
    // Started after the step, so beta has not reached the fetcher while alpha is in flight.
    // Shutdown has to reject both.
    auto queued = content->LoadPackages("beta");
    // A copy of the callback, kept so it can be called once the system is gone.
    auto late = fetcher->For(Url("alpha")).done;
    content.reset();
    for (const auto& p : {op->Completion(), queued->Completion()}) {
        ASSERT_TRUE(p.IsRejected());
        EXPECT_NE(ErrorMessage(p.GetError()).find("shut down"), std::string::npos);
    }
    // The callback must not touch the destroyed system, and these valid bytes must not reach the
    // cache.
    late({true, AlphaBytes, ""});  // an answer after the end is ignored
    rt.Step();
    EXPECT_TRUE(CachedFiles().empty());
}

}  // namespace
