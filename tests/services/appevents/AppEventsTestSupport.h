#pragma once
// What the social and attribution tests share: a runtime on a manual clock, a preference store
// in a temporary folder, release settings of one type with no backend address (nothing is
// sent, the libraries keep what they are given), client properties as a case sets them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {

struct AppEventsWorld {
    explicit AppEventsWorld(ReleaseType type = ReleaseType::Development, std::string facebookAppId = "release-app-id") {
        Engine::PlayerPrefs::Open(prefsDir.Str() + "/prefs.sqlite3");
        auto settings = std::make_shared<BootstrapSettings>();
        ReleaseSettings release;
        release.ReleaseType = type;
        release.QuindleUrl = "";
        release.FacebookAppId = std::move(facebookAppId);
        release.AppsFlyerAndroidAppId = "dev-key";
        settings->_availableRelease = {release};
        settings->SetCurrentReleaseType(type);
        Bootstrap::Settings = settings;
        Engine::Log::AddSink(log);
    }
    ~AppEventsWorld() {
        Engine::Log::RemoveSink(log);
        Bootstrap::Settings.reset();
        ClientStartupState::Reset();
        Engine::PlayerPrefs::Close();
    }
    // The index of the first log line that is exactly `text`, or -1.
    int LineIndex(const std::string& text) const {
        const auto lines = log->Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return int(i);
        return -1;
    }

    Engine::Testing::TempDir prefsDir;
    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::CaptureLogSink> log = std::make_shared<Engine::CaptureLogSink>();
};

// The names of queued records, oldest first.
template <class Client>
std::vector<std::string> QueuedEvents(const Client& client) {
    std::vector<std::string> names;
    for (const auto& r : client.Queue()) names.push_back(r["event"].template get<std::string>());
    return names;
}

}  // namespace Ruvo::Testing
