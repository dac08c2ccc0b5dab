// The short sound clips, synthesised: oscillators and seeded noise under envelopes, mono at
// 44.1 kHz. The noise comes from a fixed seed, so every run makes the same samples.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "content/Art/Assets.h"
#include "content/Art/SoundFiles.h"

namespace Ruvo::Art {
namespace {

constexpr int Rate = 44100;
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// White noise in -1..1 from a 32-bit xorshift.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return float(_state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t _state;
};

float Decay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }

// A tone with a short attack, held, then released: 0 outside [start, end].
float Envelope(float t, float start, float attack, float end, float release) {
    if (t < start || t > end) return 0.0f;
    const float in = std::min(1.0f, (t - start) / attack);
    const float out = std::min(1.0f, (end - t) / release);
    return std::min(in, out);
}

// `seconds` of the signal, with a 3 ms fade at the end so that it never stops on a click.
std::vector<int16_t> Render(float seconds, const std::function<float(float t)>& signal) {
    const int frames = int(std::lround(seconds * float(Rate)));
    const int fade = Rate * 3 / 1000;
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        float v = signal(float(i) / float(Rate));
        if (frames - i < fade) v *= float(frames - i) / float(fade);
        out[size_t(i)] = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
class Sweep {
public:
    Sweep(float f0, float f1, float glide) : _f0(f0), _f1(f1), _glide(glide) {}
    float Next() {
        const float f = _f1 + (_f0 - _f1) * std::exp(-_t / _glide);
        _phase = std::fmod(_phase + TwoPi * f / float(Rate), TwoPi);
        _t += 1.0f / float(Rate);
        return std::sin(_phase);
    }

private:
    float _f0, _f1, _glide;
    float _phase = 0.0f;
    float _t = 0.0f;
};

// A pitch above 1 makes the thump higher (a skin's own shot).
std::vector<int16_t> Shot(float pitch = 1.0f) {
    Noise noise(0x5107u);
    Sweep thump(140.0f * pitch, 45.0f * pitch, 0.03f);
    float low = 0.0f;
    return Render(0.20f, [&](float t) {
        low += 0.35f * (noise.Next() - low);  // a darker noise
        return 0.65f * low * Decay(t, 0.035f) + 0.55f * thump.Next() * Decay(t, 0.06f);
    });
}

std::vector<int16_t> Hit() {
    Noise noise(0x4117u);
    Sweep body(240.0f, 70.0f, 0.04f);
    return Render(0.16f, [&](float t) {
        return 0.6f * body.Next() * Decay(t, 0.05f) + 0.3f * noise.Next() * Decay(t, 0.006f);
    });
}

std::vector<int16_t> Reload() {
    Noise noise(0x2e10u);
    // Two metallic clicks: the magazine out, then in.
    const auto click = [&noise](float t) {
        if (t < 0.0f) return 0.0f;
        const float ring = std::sin(TwoPi * 2400.0f * t) + 0.6f * std::sin(TwoPi * 3700.0f * t);
        return 0.3f * ring * Decay(t, 0.018f) + 0.35f * noise.Next() * Decay(t, 0.004f);
    };
    return Render(0.40f, [&](float t) { return 0.8f * click(t - 0.02f) + click(t - 0.26f); });
}

// A dry trigger click and nothing after it.
std::vector<int16_t> EmptyClip() {
    Noise noise(0xe3c1u);
    return Render(0.12f, [&](float t) {
        return 0.45f * std::sin(TwoPi * 1500.0f * t) * Decay(t, 0.006f) + 0.3f * noise.Next() * Decay(t, 0.003f);
    });
}

// A heavier shot: a deeper thump under a longer noise tail.
std::vector<int16_t> SuperShot() {
    Noise noise(0x5a9e7u);
    Sweep thump(110.0f, 35.0f, 0.05f);
    float low = 0.0f;
    return Render(0.35f, [&](float t) {
        low += 0.25f * (noise.Next() - low);
        return 0.7f * low * Decay(t, 0.07f) + 0.6f * thump.Next() * Decay(t, 0.1f);
    });
}

// A short ricochet: a tone gliding up.
std::vector<int16_t> Bounce() {
    Sweep ping(900.0f, 2200.0f, 0.05f);
    return Render(0.15f, [&](float t) { return 0.4f * ping.Next() * Decay(t, 0.04f); });
}

std::vector<int16_t> Pickup() {
    // Two rising notes, a fifth apart.
    const auto note = [](float t, float f, float start, float end) {
        const float tone = std::sin(TwoPi * f * t) + 0.25f * std::sin(TwoPi * 2.0f * f * t);
        return tone * Envelope(t, start, 0.005f, end, 0.08f);
    };
    return Render(0.30f, [&](float t) { return 0.45f * (note(t, 880.0f, 0.0f, 0.13f) + note(t, 1320.0f, 0.09f, 0.30f)); });
}

std::vector<int16_t> UiClick() {
    Noise noise(0xc11cu);
    return Render(0.06f, [&](float t) {
        return 0.5f * std::sin(TwoPi * 1800.0f * t) * Decay(t, 0.01f) + 0.25f * noise.Next() * Decay(t, 0.002f);
    });
}

// A beep with a little third harmonic, held for `hold` seconds.
std::vector<int16_t> Beep(float frequency, float hold, float seconds) {
    return Render(seconds, [=](float t) {
        const float tone = std::sin(TwoPi * frequency * t) + 0.3f * std::sin(TwoPi * 3.0f * frequency * t);
        return 0.5f * tone * Envelope(t, 0.0f, 0.008f, hold, 0.12f);
    });
}

ClipAsset Clip(std::string name, ClipFormat format, const std::vector<int16_t>& samples) {
    ClipAsset clip;
    clip.name = std::move(name);
    clip.format = format;
    clip.sampleRate = Rate;
    clip.frames = int64_t(samples.size());
    clip.bytes = format == ClipFormat::Wav ? EncodeWav(samples, Rate) : EncodeOggVorbis(samples, Rate);
    return clip;
}

}  // namespace

ClipAsset ShotClip(std::string name, float pitch) { return Clip(std::move(name), ClipFormat::Wav, Shot(pitch)); }

std::vector<ClipAsset> MakeClips() {
    return {Clip("Sounds/Shot", ClipFormat::Wav, Shot()),
            Clip("Sounds/Hit", ClipFormat::Wav, Hit()),
            Clip("Sounds/Reload", ClipFormat::Wav, Reload()),
            Clip("Sounds/EmptyClip", ClipFormat::Wav, EmptyClip()),
            Clip("Sounds/SuperShot", ClipFormat::Wav, SuperShot()),
            Clip("Sounds/Bounce", ClipFormat::Wav, Bounce()),
            Clip("Sounds/TargeterAppear", ClipFormat::Wav, Beep(1200.0f, 0.15f, 0.20f)),
            Clip("Sounds/ChargingSuperShot", ClipFormat::Wav, Beep(520.0f, 0.15f, 0.20f)),
            Clip("Sounds/SuperShotFull", ClipFormat::Wav, Beep(780.0f, 0.25f, 0.40f)),
            Clip("Sounds/Pickup", ClipFormat::Wav, Pickup()),
            Clip("Sounds/UIClick", ClipFormat::Wav, UiClick()),
            Clip("Sounds/Countdown", ClipFormat::OggVorbis, Beep(660.0f, 0.30f, 0.50f)),
            Clip("Sounds/CountdownGo", ClipFormat::OggVorbis, Beep(990.0f, 0.55f, 0.80f))};
}

}  // namespace Ruvo::Art
