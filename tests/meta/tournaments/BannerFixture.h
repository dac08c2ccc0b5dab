#pragma once
// A runtime on a manual clock with a picture cache of its own: pictures are put into the disk
// cache beforehand (no network), and the banner and prize templates are registered.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "meta/tournaments/TournamentBannersInstall.h"
#include "meta/utils/ImageDownloadUtils.h"
#include "tests/engine/image/support/PictureFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Testing {

class BannerFixture : public ::testing::Test {
protected:
    using ImageDownloadUtils = OutOfMatch::Utils::ImageDownloadUtils;

    BannerFixture() {
        Engine::Application::SetPersistentDataPath(data.Str());
        OutOfMatch::Screens::Tournaments::RegisterTournamentBannerTemplates();
    }

    // A picture at `url` in the disk cache; returns the sprite it shows as.
    std::string CachedPicture(const std::string& url) {
        const std::string folder = ImageDownloadUtils::CacheDirectoryPath();
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + Engine::Content::Sha256Hex(url), std::ios::binary)
            << Engine::Image::Testing::MakePngRgba(2, 2, Engine::Image::Testing::Fill(2, 2, {9, 90, 200, 255}));
        return std::string(ImageDownloadUtils::SpriteIdPrefix) + Engine::Content::Sha256Hex(url);
    }

    template <class T>
    T* Instantiate(const char* templateName) {
        auto* object = Engine::SceneManager::Instantiate(templateName, nullptr);
        return object ? object->GetComponent<T>() : nullptr;
    }

    void Seconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        rt.StepFrames(frames);
    }

    Engine::Testing::TempDir data{"ruvo-banners"};
    Engine::Testing::TestRuntime rt;
};

}  // namespace Ruvo::Testing
