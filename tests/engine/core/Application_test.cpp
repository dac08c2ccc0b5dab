/*
 * Checks which addresses are passed to the URL opener and that the device identifier survives a
 * restart. The first test replaces the opener with one that records, so nothing is really opened.
 * The second starts two runtimes one after the other on the same data folder.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

TEST(Application, OpensOnlyWebAndMailAddresses) {
    Testing::TestRuntime rt;
    ScopedLogCapture log;
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool allowed;
    };
    for (auto c : {Case{"https://example.org/help", true}, Case{"HTTP://example.org", true},
                   Case{"mailto:support@example.org", true}, Case{"file:///etc/passwd", false},
                   Case{"javascript:alert(1)", false}, Case{"--help", false}, Case{"", false},
                   Case{"https://example.org/\nrm", false}}) {
        EXPECT_EQ(Application::OpenURL(c.url), c.allowed) << c.url;
    }
    // The three allowed addresses reached the opener, one of them with an upper-case scheme; the
    // refused ones did not get that far.
    EXPECT_EQ(opened.size(), 3u);
}

TEST(Application, DeviceIdentifierIsStableAcrossRuns) {
    // The process id keeps test runs at the same time apart, and the folder is removed first in
    // case an earlier process with that id left one.
    auto dir = std::filesystem::temp_directory_path() / ("ruvo-app-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string first;
    {
        Testing::TestRuntime rt;
        Application::SetPersistentDataPath(dir.string());
        first = Application::DeviceUniqueIdentifier();
        EXPECT_EQ(first.size(), 32u);
    }
    {
        Testing::TestRuntime rt;
        Application::SetPersistentDataPath(dir.string());
        EXPECT_EQ(Application::DeviceUniqueIdentifier(), first);
    }
    std::filesystem::remove_all(dir);
}
