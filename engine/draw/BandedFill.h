#pragma once
// Fills a run of a draw list's clears and triangles into pixels in bands of rows on the draw
// workers. Each band sees every command in order, so every pixel gets what one pass over
// the run gives it, whatever the thread count. Large triangle commands are first sorted
// into the bands (in pieces on the workers) so that a band reads only the triangles that
// reach its rows; the bands, several a thread, are taken by whichever thread is free (the
// rows of a far ground hold many more triangles than as many rows near the camera).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/draw/DrawList.h"
#include "engine/draw/Rasterizer.h"

namespace Engine::Draw {

class BandedFill {
public:
    // Commands [begin, end) of `list`. A text command is blended from `texts[k - begin]` for
    // command k when given (a bitmap without pixels is skipped), else skipped.
    void Fill(const PixelTarget& target, const DrawList& list, size_t begin, size_t end,
              const std::vector<TextBitmap>* texts = nullptr);

private:
    // Per piece of a large triangle command, per band: the triangles reaching the band. Kept
    // from frame to frame.
    std::vector<std::vector<std::vector<uint32_t>>> _bins;
};

}  // namespace Engine::Draw
