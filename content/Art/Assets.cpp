/*
 * Packs a canvas into a picture asset, its pixels encoded as PNG from the Rgba8 rows, with border
 * and roundness taken from the caller as given.
 */
#include "content/Art/Assets.h"

#include "content/Art/Canvas.h"
#include "engine/window/ImageFile.h"

namespace Ruvo::Art {

PictureAsset Finish(std::string name, const Canvas& canvas, bool round, glm::ivec4 border) {
    PictureAsset asset;
    asset.name = std::move(name);
    asset.width = canvas.Width();
    asset.height = canvas.Height();
    asset.border = border;
    asset.round = round;
    asset.png = Engine::EncodePng(canvas.Width(), canvas.Height(), canvas.Rgba8());
    return asset;
}

}  // namespace Ruvo::Art
