// A first start over a slow content link, in a window: while the characters' content downloads
// its overlay's bar fills step by step and the window keeps drawing, never a frozen window.
#include <functional>
#include <string_view>

#include "tests/app/WindowClientFixture.h"

namespace {

using Ruvo::App::Testing::WindowClientFixture;
using Ruvo::App::Testing::XDisplayDriver;

constexpr const char* kAfterRuvans = "Startup: Loading Weapons...";

class SlowStartInWindowTest : public WindowClientFixture {
protected:
    // The download overlay's bar, bottom centre: 214 by 30 pixels, its fill from the left (the row
    // read is above the percent text).
    static constexpr int kFillLeft = 640 - 107, kFillRight = 640 + 107, kFillRow = 720 - 30 - 13;
    static constexpr Colour kFill{255, 217, 51};

    static int FilledWidth(const XDisplayDriver::Pixels& shot) {
        int n = 0;
        for (int px = kFillLeft; px < kFillRight && px < shot.width; ++px) n += Near(shot.At(px, kFillRow), kFill);
        return n;
    }
    static size_t Hash(const XDisplayDriver::Pixels& shot) {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(shot.rgba.data()), shot.rgba.size()));
    }
};

TEST_F(SlowStartInWindowTest, TheDownloadBarFillsWhileTheContentComesSlowly) {
    StartFreshClient();
    ASSERT_TRUE(Until([&] { return Logged(kTerms); }, 15.0));
    ASSERT_TRUE(ClickUntil(kAccept, kAfterTerms, 10.0)) << "Accept took no click";
    // Once the download's question is up (its catalogue read), the content comes at 200 B/s:
    // each character's package takes seconds.
    ASSERT_TRUE(Until([&] { return Shows(kDownloadOk, kButton); }, 15.0)) << "no download question: " << Show(LastAt(kDownloadOk));
    ASSERT_TRUE(backend->Post("/__test/cdn/content_rate", {{"bytes_per_second", 200}}).contains("bytes_per_second"));
    ASSERT_TRUE(ClickUntil(kDownloadOk, kAfterDownload, 20.0)) << "the download's OK took no click";

    const auto start = Clock::now();
    auto now = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::vector<int> widths;  // the fill's width at each change
    double lastChange = 0.0, longestStill = 0.0;
    size_t lastHash = 0;
    XDisplayDriver::Pixels partway;
    ASSERT_TRUE(Until([&] { return Logged(kAfterRuvans); }, 30.0, [&] {
        last = x.Grab();
        if (const size_t h = Hash(last); h != lastHash) {
            longestStill = std::max(longestStill, now() - lastChange);
            lastChange = now();
            lastHash = h;
        }
        const int w = FilledWidth(last);
        if (widths.empty() || widths.back() != w) widths.push_back(w);
        if (w > 0 && w < kFillRight - kFillLeft - 20 && !partway.width) partway = last;
    })) << "the characters' content did not load";
    const double took = now();
    longestStill = std::max(longestStill, took - lastChange);
    std::string seen;
    for (int w : widths) seen += std::to_string(w) + " ";
    std::printf("download: %.2f s, fill widths %s, longest still picture %.2f s\n", took, seen.c_str(), longestStill);
    if (partway.width) Save(partway, "slow-start-download.png");

    EXPECT_GT(took, 1.5) << "the link was not slow";
    // Partway fills on the way, never going back.
    int partwayCount = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] > 0 && widths[i] < kFillRight - kFillLeft - 20) ++partwayCount;
        // A few pixels either way are the percent text's glyphs, drawn over the fill.
        if (i > 0 && widths[i] > 0) EXPECT_GE(widths[i], widths[i - 1] - 5) << "the bar went back: " << seen;
    }
    EXPECT_GE(partwayCount, 2) << "the bar did not fill step by step: " << seen;
    EXPECT_LT(longestStill, 2.0) << "the window stood still for " << longestStill << " s";
    ASSERT_TRUE(Until([&] { return Logged(kLobby); }, 30.0)) << "no lobby after the slow start";
}

}  // namespace
