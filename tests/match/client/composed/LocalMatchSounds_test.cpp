// A local training match with the client's sound manager as main() makes it and the engine's
// audio on SDL's "disk" driver (the device's samples written to a file): the local player's
// shot plays its clip once, at full own volume, and reaches the device; its reload and an
// attempt with an empty clip play theirs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/Art/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipDecoder.h"
#include "engine/audio/ClipRegistry.h"
#include "engine/audio/SdlAudioBackend.h"
#include "foundation/game/sound/SoundManager.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "match/arena/MatchSoundContext.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/players/Player.h"
#include "match/players/PlayerFireController.h"
#include "match/players/WeaponData.h"
#include "match/players/combat/PlayerWeaponController.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Ruvo::Match::MatchManager;
constexpr double Frame = 1.0 / 30.0;
constexpr size_t FrameBytes = 2 * sizeof(float);

class LocalMatchSoundsTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override {
        Ruvo::Match::InstallMatchControls();
        Ruvo::Match::InstallMatchSounds();
        // The client's start-up gives the characters their weapons after the composition is
        // installed (the weapon factory is the players'); the shared fixture did it before.
        Ruvo::Data::GameData::Instance()->AddAttacksDataToRuvans();
    }
    void SetUp() override {
        for (const auto& asset : Ruvo::Art::MakeClips()) {
            auto decoded = Engine::Audio::DecodeClip(
                asset.name, std::string_view(reinterpret_cast<const char*>(asset.bytes.data()), asset.bytes.size()));
            ASSERT_NE(decoded.clip, nullptr) << asset.name << ": " << decoded.error;
            Engine::Audio::ClipRegistry::Register(asset.name, decoded.clip);
        }
        file = (dir.Path() / "out.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        // Five milliseconds between buffers (about 4 times real time): with none the device thread
        // spins on the mixer's lock and writes as fast as the disk takes it, which on a loaded
        // machine starves the match's frames and fills the disk.
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        std::string error;
        auto backend = Engine::Audio::SdlAudioBackend::Open({48000, 1024}, &error);
        ASSERT_NE(backend, nullptr) << error;
        Engine::Audio::AudioSystem::SetBackend(std::move(backend));
        LocalMatchFixture::SetUp();
        sounds = ::SoundManager::CreateWithPlayers();
    }
    void TearDown() override {
        Engine::Audio::AudioSystem::SetBackend(nullptr);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        ::SoundManager::SetMatchContext(nullptr);
        LocalMatchFixture::TearDown();
    }

    size_t WrittenFrames() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        return ec ? 0 : size_t(size) / FrameBytes;
    }
    // Waits (bounded) for the device thread to have written `frames` frames.
    void WaitForFrames(size_t frames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (WrittenFrames() < frames) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the device wrote only " << WrittenFrames();
            std::this_thread::yield();
        }
    }
    float PeakAfter(size_t fromFrame) const {
        std::ifstream in(file, std::ios::binary);
        in.seekg(std::streamoff(fromFrame * FrameBytes));
        float peak = 0.0f, sample = 0.0f;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) peak = std::max(peak, std::abs(sample));
        return peak;
    }

    // Each play of `clip` on the manager's players this frame (a play is its handle).
    void Watch(const std::string& clip, std::set<const void*>& plays, float* volume = nullptr) {
        for (auto* player : {sounds->uiSfxAudioPlayer.Get(), sounds->environmentSfxAudioPlayer.Get(),
                             sounds->highPriorityEnvironmentSfxAudioPlayer.Get()})
            for (auto* manager : player->SourceManagers()) {
                auto* source = manager->Source();
                if (!manager->IsPlaying() || !source->Clip() || source->Clip()->Name() != clip) continue;
                plays.insert(manager->CurrentPromise().get());
                if (volume) *volume = source->Volume();
            }
    }
    bool OnInterface(const std::string& clip) {
        for (auto* manager : sounds->uiSfxAudioPlayer->SourceManagers())
            if (manager->IsPlaying() && manager->Source()->Clip() && manager->Source()->Clip()->Name() == clip)
                return true;
        return false;
    }

    Engine::Testing::TempDir dir{"ruvo-match-sounds"};
    std::string file;
    ::SoundManager* sounds = nullptr;
};

}  // namespace

TEST_F(LocalMatchSoundsTest, TheLocalPlayersShotReloadAndEmptyClipSound) {
    ASSERT_NE(sounds, nullptr);
    ShortMatch("training", 60);
    MatchManager* m = RunUntilFightStart("training", 2);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->LocalPlayer(), nullptr);
    auto* local = m->LocalPlayer()->SceneObject().GetComponent<Ruvo::Match::Player>();
    ASSERT_NE(local, nullptr);
    ASSERT_NE(local->Weapon(), nullptr) << local->RuvanId();
    const auto& assets = local->Weapon()->ClientAssets();
    EXPECT_EQ(assets.RegularShotSfx, "Sounds/Shot") << "the weapon's clips come from the content";
    auto* fire = local->GetGameObject().GetComponent<Ruvo::Match::PlayerFireController>();
    auto* weapon = local->GetGameObject().GetComponent<Ruvo::Match::PlayerWeaponController>();
    ASSERT_TRUE(fire && weapon);
    ASSERT_TRUE(rt.StepUntil([&] { return weapon->CanFireRegularShot(); }, 10 * 30, Frame));

    std::set<const void*> shots;
    Watch("Sounds/Shot", shots);
    ASSERT_TRUE(shots.empty()) << "a shot sounded before the local player fired";
    const size_t before = WrittenFrames();
    fire->ClientRequestFireRegularShot();
    float volume = 0.0f;
    Watch("Sounds/Shot", shots, &volume);
    ASSERT_EQ(shots.size(), 1u) << "the shot plays its clip";
    EXPECT_FLOAT_EQ(volume, 1.0f);
    for (int f = 0; f < 15; ++f) {  // the clip lasts 0.2 s; the weapon's 3-shot clip reloads after
        rt.Step(Frame);
        Watch("Sounds/Shot", shots);
    }
    EXPECT_EQ(shots.size(), 1u) << "the shot played its clip more than once";
    WaitForFrames(before + 48000);
    EXPECT_GT(PeakAfter(before), 0.01f) << "the shot never reached the device";

    // The reload after it, then the clip emptied and one attempt more.
    EXPECT_TRUE(rt.StepUntil([&] { return OnInterface("Sounds/Reload"); }, 5 * 30, Frame)) << "no reload sound";
    EXPECT_FALSE(OnInterface("Sounds/EmptyClip"));
    for (int shot = 0; shot < 20 && weapon->ShotsLeft() > 0; ++shot) {
        rt.StepUntil([&] { return weapon->CanFireRegularShot(); }, 30, Frame);
        fire->ClientRequestFireRegularShot();
    }
    ASSERT_EQ(weapon->ShotsLeft(), 0);
    rt.Step(Frame);
    fire->ClientRequestFireRegularShot();
    EXPECT_TRUE(OnInterface("Sounds/EmptyClip")) << "no empty-clip sound";
}
