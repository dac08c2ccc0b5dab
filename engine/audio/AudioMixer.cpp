/*
 * Mixes the submitted voices into stereo blocks. Submit leaves a snapshot in the pending slot; at
 * the start of a block Render takes it, Apply matches its voices to the playing list by cue, and
 * MixVoiceInto adds each voice to the output and reports those that have ended. Positions and
 * ramps belong to the rendering thread, so the mutex guards just the pending slot and its flag.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

AudioMixer::AudioMixer(int sampleRate) : _sampleRate(sampleRate > 0 ? sampleRate : 48000) {
    // Both lists are reserved because Apply swaps them; up to 128 voices neither has to grow on
    // the audio thread.
    _playing.reserve(128);
    _next.reserve(128);
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::Submit(MixSnapshot snapshot) {
    // Allocated before locking, so the lock covers no more than a swap and a flag.
    auto fresh = std::make_unique<MixSnapshot>(std::move(snapshot));
    {
        std::lock_guard<std::mutex> lock(_handOver);
        std::swap(_pending, fresh);
        _pendingIsNew = true;
    }
    // `fresh` now holds the snapshot replaced (one the renderer gave back, or one it never
    // took); it is freed here, on this thread.
}

void AudioMixer::TakeSnapshot() {
    if (!_handOver.try_lock()) return;  // the frame is handing one over: take it next block
    // After a swap the pending slot holds an old snapshot; without the flag the next block would
    // take that one back.
    const bool fresh = _pendingIsNew;
    if (fresh) {
        std::swap(_current, _pending);  // the old one goes back for Submit to free
        _pendingIsNew = false;
    }
    _handOver.unlock();
    // Runs after the unlock, so matching voices does not hold up Submit.
    if (fresh && _current) Apply(*_current);
}

void AudioMixer::Apply(const MixSnapshot& snapshot) {
    _next.clear();
    for (Playing& p : _playing) p.matched = false;
    for (const MixVoice& v : snapshot.voices) {
        if (!v.clip || !v.clip->HasSamples()) continue;
        auto it = std::find_if(_playing.begin(), _playing.end(), [&](const Playing& p) { return p.voice.cue == v.cue; });
        if (it != _playing.end()) {
            it->matched = true;
            Playing p = *it;
            const bool gainChanged = p.voice.gainLeft != v.gainLeft || p.voice.gainRight != v.gainRight;
            const AudioClipPtr clip = p.voice.clip;  // the cue names one play-through of one clip
            p.voice = v;
            p.voice.clip = clip;
            // The ramp restarts from the gains reached so far, so a change in mid-ramp makes no
            // jump. Unchanged gains let a running ramp finish.
            if (gainChanged) p.rampLeft = RampFrames;
            // Once released, a voice stays released whatever later snapshots say.
            p.released = p.released || v.release;
            _next.push_back(std::move(p));
            continue;
        }
        Playing p;
        p.voice = v;
        const double frames = double(v.clip->Frames());
        p.position = std::isfinite(v.startSeconds) && v.startSeconds > 0.0 ? v.startSeconds * v.clip->SampleRate() : 0.0;
        if (p.position >= frames) {
            if (!v.loop) continue;
            // A looping voice told to start at frame 250 of a 100-frame clip starts at frame 50.
            p.position = std::fmod(p.position, frames);
        }
        p.left = v.gainLeft;
        p.right = v.gainRight;
        p.released = v.release;
        _next.push_back(std::move(p));
    }
    // Voices that are neither matched nor released are not carried over, which is what stops them.
    for (size_t i = 0; i < _playing.size(); ++i)
        if (!_playing[i].matched && _playing[i].released) _next.push_back(std::move(_playing[i]));
    std::swap(_playing, _next);
    _next.clear();
}

bool AudioMixer::MixVoiceInto(Playing& p, float* out, int frames) const {
    const AudioClip& clip = *p.voice.clip;
    const size_t n = clip.Frames();
    const float* data = clip.Samples().data();
    const int channels = clip.Channels();
    const bool loop = p.voice.loop;
    // Clip frames per output frame: a 22050 clip at pitch 1 on a 44100 output advances 0.5 each
    // time.
    const double step = double(p.voice.pitch) * clip.SampleRate() / _sampleRate;
    if (!(step > 0.0)) return true;  // held: no sound, no movement
    auto sampleAt = [&](size_t frame, int channel) -> float {
        if (frame >= n) {
            // Lets interpolation read one frame past the end: a one-shot fades towards silence, a
            // loop towards its first frame.
            if (!loop) return 0.0f;
            frame %= n;
        }
        // A mono clip feeds channel 0 to both sides.
        return data[frame * size_t(channels) + size_t(channel < channels ? channel : 0)];
    };
    for (int i = 0; i < frames; ++i) {
        if (p.position >= double(n)) {
            if (!loop) return false;
            p.position = std::fmod(p.position, double(n));
        }
        const size_t at = size_t(p.position);
        const float frac = float(p.position - double(at));
        float l = sampleAt(at, 0), r = sampleAt(at, 1);
        if (frac != 0.0f) {
            l += (sampleAt(at + 1, 0) - l) * frac;
            r += (sampleAt(at + 1, 1) - r) * frac;
        }
        if (p.rampLeft > 0) {
            // Covers an equal share of what remains: from 0 to 1 with four frames left, each step
            // adds 0.25 and the last lands on the target.
            p.left += (p.voice.gainLeft - p.left) / float(p.rampLeft);
            p.right += (p.voice.gainRight - p.right) / float(p.rampLeft);
            --p.rampLeft;
        }
        out[2 * i] += l * p.left;
        out[2 * i + 1] += r * p.right;
        p.position += step;
    }
    // Catches a clip that ends exactly with the block, so it is dropped now and not one block
    // later.
    return loop || p.position < double(n);
}

void AudioMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    TakeSnapshot();
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    for (size_t i = 0; i < _playing.size();) {
        if (MixVoiceInto(_playing[i], out, frames)) {
            ++i;
        } else {
            // The index stays put, since the next voice has moved into this slot.
            _playing.erase(_playing.begin() + std::ptrdiff_t(i));
        }
    }
    // Clamps the finished sum, not each voice: 0.8 + 0.7 - 0.6 comes through as 0.9.
    for (size_t i = 0; i < 2 * size_t(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace Engine::Audio
