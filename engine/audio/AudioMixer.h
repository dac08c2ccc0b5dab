#pragma once
// The mixer an output device pulls its samples from.
//
// The main thread describes, once per frame, what should be playing: a snapshot of voices,
// each with its final left and right gains (volume, group, master, distance and pan already
// applied) and the place in its clip where it starts. The audio thread renders from the
// latest snapshot it has taken. The hand-over is one pointer swap under a mutex the renderer
// only ever try-locks, so rendering never waits on the frame; a snapshot that arrives while
// a block is being rendered is taken by the next block. Old snapshots are freed by Submit, on
// the submitting thread, never by the renderer.
//
// A voice is known by its cue (AudioSource::Cue): a voice already playing keeps its own play
// position while later snapshots carry the same cue and only takes their gains (ramped over
// a short stretch to avoid clicks), pitch and loop flag; a new cue starts at the snapshot's
// position. A voice missing from a snapshot stops, unless an earlier snapshot released it: a
// released voice (the source reached the end of its clip on the main thread's clock) plays
// on to the end of its clip, which the main thread's clock reaches a little before the
// device does.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine::Audio {

struct MixVoice {
    uint64_t cue = 0;
    AudioClipPtr clip;           // a clip without samples is skipped
    double startSeconds = 0.0;   // where a new voice starts in its clip
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    float pitch = 1.0f;          // 0 holds the position (and plays nothing)
    bool loop = false;
    bool release = false;
};

struct MixSnapshot {
    std::vector<MixVoice> voices;
};

class AudioMixer {
public:
    // Stereo output at `sampleRate` frames a second.
    explicit AudioMixer(int sampleRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int SampleRate() const { return _sampleRate; }

    // Any thread but the renderer's. The renderer takes the latest snapshot submitted.
    void Submit(MixSnapshot snapshot);

    // The renderer: writes `frames` interleaved stereo frames (each sample clamped to -1..1).
    void Render(float* out, int frames);

    // Renderer state, for tests: the voices playing after the last Render.
    size_t PlayingVoices() const { return _playing.size(); }

    // The length of a gain change's ramp, in output frames.
    static constexpr int RampFrames = 256;

private:
    struct Playing {
        MixVoice voice;
        double position = 0.0;  // in clip frames
        float left = 0.0f, right = 0.0f;  // gains now; ramping towards the voice's gains
        int rampLeft = 0;                 // output frames of the ramp still to go
        bool released = false;
        bool matched = false;  // Apply's mark: the new snapshot carries this voice
    };

    void TakeSnapshot();
    void Apply(const MixSnapshot& snapshot);
    // Mixes one voice into `out`; false when it has reached the end of its clip.
    bool MixVoiceInto(Playing& p, float* out, int frames) const;

    const int _sampleRate;
    std::mutex _handOver;
    std::unique_ptr<MixSnapshot> _pending;  // under _handOver
    bool _pendingIsNew = false;             // under _handOver
    std::unique_ptr<MixSnapshot> _current;  // renderer only
    std::vector<Playing> _playing;          // renderer only
    std::vector<Playing> _next;             // renderer only, reused to avoid allocations
};

}  // namespace Engine::Audio
