// What showing a remote picture costs the main thread when its file is in the disk cache (a
// new run, a screen opening): DownloadAndFadeImage reads the file, decodes it, registers the
// texture and puts the sprite into the image inside the call. 1024x1024 pictures of smooth
// gradients with fine noise (a photo-like banner): PNG (about 3 MB) and JPEG at quality 90.
// The decode alone is measured beside it, to show what the rest of the way adds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/image/PictureDecoder.h"
#include "engine/image/TextureRegistry.h"
#include "engine/ui/Image.h"
#include "meta/utils/ImageDownloadUtils.h"
#include "tests/engine/image/support/PictureFiles.h"

namespace {

using Ruvo::OutOfMatch::Utils::ImageDownloadUtils;
namespace fs = std::filesystem;

constexpr int Side = 1024;
const char* const PngUrl = "https://cdn.example.invalid/images/banner.png";
const char* const JpegUrl = "https://cdn.example.invalid/images/banner.jpg";

std::vector<uint8_t> PhotoLike(int channels) {
    std::vector<uint8_t> pixels(size_t(Side) * Side * size_t(channels));
    uint32_t noise = 12345;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28) - 8;
            uint8_t* p = &pixels[(size_t(y) * Side + size_t(x)) * size_t(channels)];
            p[0] = uint8_t(std::clamp(x / 4 + n, 0, 255));
            p[1] = uint8_t(std::clamp(y / 4 + n, 0, 255));
            p[2] = uint8_t(std::clamp((x + y) / 8 + n, 0, 255));
            if (channels == 4) p[3] = 255;
        }
    return pixels;
}

// One runtime, a data folder and the two pictures in the disk cache, made once.
struct Setup {
    Engine::ManualClock clock;
    Engine::ManualWallClock wallClock{std::chrono::system_clock::now()};
    Engine::Runtime* runtime = new Engine::Runtime(&clock, &wallClock);  // lives for the process
    fs::path folder = fs::temp_directory_path() / ("ruvo-bench-imgcache-" + std::to_string(::getpid()));
    std::string png;
    std::string jpeg;
    Engine::UI::Image* image = nullptr;

    Setup() {
        fs::create_directories(folder);
        Engine::Application::SetPersistentDataPath(folder.string());
        png = Engine::Image::Testing::MakePngRgba(Side, Side, PhotoLike(4));
        Engine::Image::Testing::JpegSpec spec;
        spec.width = Side;
        spec.height = Side;
        spec.rgb = PhotoLike(3);
        spec.quality = 90;
        jpeg = Engine::Image::Testing::MakeJpeg(spec);
        Write(PngUrl, png);
        Write(JpegUrl, jpeg);
        image = Engine::GameObject::Create("Picture")->AddComponent<Engine::UI::Image>();
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Write(const std::string& url, const std::string& bytes) {
        fs::create_directories(folder / ImageDownloadUtils::CACHE_DIRECTORY_NAME);
        std::ofstream out(folder / ImageDownloadUtils::CACHE_DIRECTORY_NAME / Engine::Content::Sha256Hex(url),
                          std::ios::binary);
        out << bytes;
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void ShowFromDiskCache(benchmark::State& state, const char* url, const std::string& bytes) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        state.PauseTiming();
        // A new run: empty memory cache, the first use (its cache clean-up) done before timing.
        ImageDownloadUtils::ResetStaticState();
        Engine::Image::TextureRegistry::Instance().Clear();
        ImageDownloadUtils::CacheDirectoryPath();
        s.image->SetSprite("");
        Engine::Sequence fade;
        state.ResumeTiming();
        auto shown = ImageDownloadUtils::DownloadAndFadeImage(url, s.image, fade, 0.5f, nullptr);
        state.PauseTiming();
        if (!shown.IsResolved() || s.image->Sprite().empty()) throw std::runtime_error("not shown from the disk cache");
        fade.Kill();
        state.ResumeTiming();
    }
    state.counters["file_KiB"] = double(bytes.size()) / 1024.0;
}

void DecodeOnly(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        auto decoded = Engine::Image::DecodePicture(bytes, "bench");
        if (!decoded.Ok()) throw std::runtime_error(decoded.error);
        benchmark::DoNotOptimize(decoded.texture.get());
    }
}

// The file read and the decode, without the cache around them.
void ReadAndDecode(benchmark::State& state, const char* url) {
    const std::string file = (TheSetup().folder / ImageDownloadUtils::CACHE_DIRECTORY_NAME /
                              Engine::Content::Sha256Hex(url)).string();
    for (auto _ : state) {
        auto decoded = Engine::Image::DecodePictureFile(file);
        if (!decoded.Ok()) throw std::runtime_error(decoded.error);
        benchmark::DoNotOptimize(decoded.texture.get());
    }
}

void BM_ShowFromDiskCache_Png(benchmark::State& state) { ShowFromDiskCache(state, PngUrl, TheSetup().png); }
void BM_ShowFromDiskCache_Jpeg(benchmark::State& state) { ShowFromDiskCache(state, JpegUrl, TheSetup().jpeg); }
void BM_DecodeOnly_Png(benchmark::State& state) { DecodeOnly(state, TheSetup().png); }
void BM_DecodeOnly_Jpeg(benchmark::State& state) { DecodeOnly(state, TheSetup().jpeg); }
void BM_ReadAndDecode_Png(benchmark::State& state) { ReadAndDecode(state, PngUrl); }
void BM_ReadAndDecode_Jpeg(benchmark::State& state) { ReadAndDecode(state, JpegUrl); }

BENCHMARK(BM_ShowFromDiskCache_Png)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ShowFromDiskCache_Jpeg)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_DecodeOnly_Png)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_DecodeOnly_Jpeg)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ReadAndDecode_Png)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ReadAndDecode_Jpeg)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
