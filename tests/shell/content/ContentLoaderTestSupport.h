#pragma once
// The content loader's tests: a content address served from memory (packages of templates
// and their catalogue, any of them held back until the test lets them through), and a
// fixture with the loader on a content system over it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/shell/ContentLoaderHooks.h"
#include "engine/content/ContentFetcher.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/Sha256.h"
#include "shell/content/AddressablesLoader.h"
#include "shell/content/AddressablesLoadingOverlayManager.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TempDir.h"

namespace ContentLoaderTesting {

inline constexpr const char* BaseUrl = "https://cdn.test/content";

struct Package {
    std::string key;
    std::string label;
    std::vector<std::string> templates;
    // Data assets under the label (a label must hold only templates to complete).
    std::vector<std::string> assets;
    // A component type each template's object carries ("" for none).
    std::string component;
};

inline std::string PackageDocument(const Package& p) {
    nlohmann::json templates = nlohmann::json::object();
    for (const auto& name : p.templates) {
        nlohmann::json object = {{"name", name}};
        if (!p.component.empty()) object["components"] = nlohmann::json::array({{{"type", p.component}}});
        templates[name] = {{"object", object}};
    }
    nlohmann::json assets = nlohmann::json::object();
    for (const auto& name : p.assets) assets[name] = {{"value", 1}};
    return nlohmann::json{{"templates", templates}, {"assets", assets}}.dump();
}

// Answers every fetch at once from `files`, except the held ones (answered by Release) and
// the broken ones (failed).
class ContentServer final : public Engine::Content::IContentFetcher {
public:
    std::map<std::string, std::string> files;  // file name -> bytes
    std::set<std::string> held;
    std::map<std::string, DoneCallback> waiting;
    std::vector<std::string> fetched;

    // Serves the packages and their catalogue (a tampered package is listed with the hash of its
    // true document and served altered, at the same size).
    void Publish(const std::vector<Package>& packages, const std::set<std::string>& tampered = {}) {
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& p : packages) {
            const std::string document = PackageDocument(p);
            entries.push_back({{"key", p.key},
                               {"labels", {p.label}},
                               {"size", document.size()},
                               {"sha256", Engine::Content::Sha256Hex(document)},
                               {"templates", p.templates},
                               {"assets", p.assets}});
            std::string served = document;
            if (tampered.count(p.key)) served[served.size() / 2] ^= 1;
            files[p.key + ".json"] = served;
        }
        files["catalog.json"] = nlohmann::json{{"packages", entries}}.dump();
    }

    void Fetch(const std::string& url, uint64_t, DoneCallback onDone, ProgressCallback onProgress) override {
        const std::string name = url.substr(std::string(BaseUrl).size() + 1);
        fetched.push_back(name);
        if (held.count(name)) {
            waiting[name] = std::move(onDone);
            if (onProgress) onProgress(0, 0);
            return;
        }
        Answer(name, onDone);
    }
    void Release(const std::string& name) {
        held.erase(name);
        auto it = waiting.find(name);
        if (it == waiting.end()) return;
        DoneCallback done = std::move(it->second);
        waiting.erase(it);
        Answer(name, done);
    }
    int Fetches(const std::string& name) const {
        int n = 0;
        for (const auto& f : fetched) n += f == name;
        return n;
    }

private:
    void Answer(const std::string& name, const DoneCallback& done) {
        auto it = files.find(name);
        if (it == files.end())
            done({false, "", "404"});
        else
            done({true, it->second, ""});
    }
};

class LoaderFixture : public ShellTesting::ShellFixture {
public:
    Engine::Testing::TempDir cacheDir{"ruvo-content-loader"};
    std::shared_ptr<ContentServer> server = std::make_shared<ContentServer>();
    int systemsMade = 0;
    bool noContentSystem = false;

    LoaderFixture() {
        Ruvo::Addressables::AddressablesLoader::ResetProcessState();
        Ruvo::UI::AddressablesLoadingOverlayManager::ResetProcessState();
        Ruvo::Addressables::AddressablesLoader::SetContentSystemSource(
            [this]() -> std::shared_ptr<Engine::Content::ContentSystem> {
                if (noContentSystem) throw std::runtime_error("no content address is set");
                ++systemsMade;
                return std::make_shared<Engine::Content::ContentSystem>(
                    Engine::Content::ContentSettings{BaseUrl, cacheDir.Path().string(), server});
            });
    }
    ~LoaderFixture() {
        // The content system goes while the runtime that polls it still exists.
        if (auto* loader = Ruvo::Addressables::AddressablesLoader::Instance())
            Engine::DestroyImmediate(&loader->GetGameObject());
        if (auto* overlay = Ruvo::UI::AddressablesLoadingOverlayManager::Instance())
            Engine::DestroyImmediate(&overlay->GetGameObject());
        Ruvo::Addressables::AddressablesLoader::ResetProcessState();
        Ruvo::UI::AddressablesLoadingOverlayManager::ResetProcessState();
        ContentLoaderHooks::IsLocalMatchStartingOrActive = [] { return false; };
    }

    Ruvo::Addressables::AddressablesLoader& Loader() {
        Ruvo::UI::AddressablesLoadingOverlayManager::GetOrCreate();
        return *Ruvo::Addressables::AddressablesLoader::GetOrCreate();
    }
    Ruvo::UI::AddressablesLoadingOverlayManager& Overlay() {
        return *Ruvo::UI::AddressablesLoadingOverlayManager::GetOrCreate();
    }
    // The start-up chain runs: instantiation is always allowed.
    void StartupRunning() { ClientStartupState::CurrentStartupPromise = Engine::Promise<void>(); }
    // Steps frames of `dt` for `seconds` of game time.
    void RunFor(double seconds, double dt = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += dt) Rt().Step(dt);
    }
};

}  // namespace ContentLoaderTesting
