#pragma once
// The match's cue clips; the game data holds one.
#include "engine/audio/AudioClip.h"

struct SoundAssets {
    Engine::Audio::AudioClipPtr TargeterAppear;
    Engine::Audio::AudioClipPtr ChargingSuperShot;
    Engine::Audio::AudioClipPtr SuperShotFull;
    Engine::Audio::AudioClipPtr LastShotIndication;
    Engine::Audio::AudioClipPtr Healing;
    Engine::Audio::AudioClipPtr LowHP;
};
