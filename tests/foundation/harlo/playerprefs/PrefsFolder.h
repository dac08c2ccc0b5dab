#pragma once
// Points the preference store at a fresh temporary folder for one test and closes it after.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/TempDir.h"

namespace FoundationTesting {

class PrefsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath(_folder.Path().string());
    }
    void TearDown() override {
        Engine::PlayerPrefs::Close();
        Engine::Application::SetPersistentDataPath("");
    }
    // Closes the store as a process end would; the next call opens it again from disk.
    static void Restart() { Engine::PlayerPrefs::Close(); }

private:
    PrefsTests::TempDir _folder;
};

}  // namespace FoundationTesting
