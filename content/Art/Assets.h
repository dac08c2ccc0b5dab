#pragma once
// What the art generator makes: pictures (PNG files) and sound clips (WAV or Ogg Vorbis
// files), each under the name the game finds it by, with what the packaging and the checks
// need to know about it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Ruvo::Art {

class Canvas;

struct PictureAsset {
    std::string name;  // "Icons/Currency/RuvoCoins"
    int width = 0;
    int height = 0;
    // Unscaled borders for slicing, in pixels: left, bottom, right, top (all 0: not sliced).
    glm::ivec4 border{0};
    // The outline is round (or has rounded corners), so the picture's corners are clear.
    bool round = false;
    std::vector<uint8_t> png;
};

// The canvas as a PNG picture asset.
PictureAsset Finish(std::string name, const Canvas& canvas, bool round, glm::ivec4 border = glm::ivec4(0));

enum class ClipFormat { Wav, OggVorbis };

struct ClipAsset {
    std::string name;  // "Sounds/Shot"
    ClipFormat format = ClipFormat::Wav;
    int sampleRate = 0;
    int64_t frames = 0;  // mono sample frames
    std::vector<uint8_t> bytes;
};

// Currency, box and match-type icons.
std::vector<PictureAsset> DrawIcons();
// One portrait per character.
std::vector<PictureAsset> DrawPortraits();
// The joystick's parts and the buttons.
std::vector<PictureAsset> DrawControls();
// The short sound clips.
std::vector<ClipAsset> MakeClips();
// The shot of the clips ("Sounds/Shot" at pitch 1) with its thump `pitch` times higher.
ClipAsset ShotClip(std::string name, float pitch);

}  // namespace Ruvo::Art
