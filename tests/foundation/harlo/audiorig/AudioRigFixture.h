/*
 * A gtest fixture that builds configured audio players and clips, and reaches the engine source
 * behind one of a player's source managers. Tests alias it and advance time by stepping the
 * runtime it holds.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"
#include "tests/support/TestRuntime.h"

namespace AudioRigTesting {

class AudioRigTest : public ::testing::Test {
protected:
    // Settings are read when the player wakes, so it is configured while inactive.
    Harlo::AudioRig::AudioPlayer* MakePlayer(int sourceCount = 5, bool isMain = false, const char* name = "Player") {
        auto* go = Engine::GameObject::Create(name);
        go->SetActive(false);
        auto* player = go->AddComponent<Harlo::AudioRig::AudioPlayer>();
        player->sourceCount = sourceCount;
        player->isMain = isMain;
        go->SetActive(true);
        return player;
    }
    static Engine::Audio::AudioClipPtr Clip(float seconds = 10.0f) { return Engine::Audio::AudioClip::Create("clip", seconds); }
    static Engine::Audio::AudioSource* SourceOf(Harlo::AudioRig::AudioPlayer* player, int index) {
        // at() throws std::out_of_range for an index past the end, and a negative index turns into
        // a huge size_t and throws as well.
        return player->SourceManagers().at(static_cast<size_t>(index))->Source();
    }

    Engine::Testing::TestRuntime rt;
};

}  // namespace AudioRigTesting
