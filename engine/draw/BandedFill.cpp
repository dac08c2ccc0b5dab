/*
 * Paints a range of draw-list commands by cutting the target into bands of rows, one worker task a
 * band. Large triangle commands first go through a binning pass that collects, per piece and band,
 * the triangles to read; the painting pass then walks the commands in list order inside each band.
 * Binning has to be complete before painting starts, since the second pass reads the _bins the
 * first one fills.
 */
#include "engine/draw/BandedFill.h"

#include <algorithm>
#include <cstdint>

#include "engine/draw/Workers.h"

namespace Engine::Draw {

void BandedFill::Fill(const PixelTarget& target, const DrawList& list, size_t begin, size_t end,
                      const std::vector<TextBitmap>* texts) {
    // Four bands a thread (enough for the free threads to even out a frame's dense rows), of
    // at least 8 rows; commands of at least 1,024 triangles are binned, smaller ones read
    // whole by every band.
    const size_t threads = Workers::Count();
    // Both divisions round up, so the bands cover the full height and the last may be shorter: 8
    // threads and 1080 rows give 34 rows a band and 32 bands, the last from row 1054 to 1080.
    const int bandRows = std::max(8, (target.height + int(threads * 4) - 1) / int(threads * 4));
    const size_t bands = size_t((target.height + bandRows - 1) / bandRows);
    const auto& commands = list.Commands();
    const Vertex* verts = list.Vertices().data();
    constexpr uint32_t kBinnedVertices = 3 * 1024;
    struct Piece {
        size_t command;
        uint32_t first, count;  // vertices, from the command's first
    };
    std::vector<Piece> pieces;
    std::vector<size_t> firstPiece(end - begin, SIZE_MAX);
    for (size_t k = begin; k < end; ++k) {
        const Command& c = commands[k];
        if (c.kind != CommandKind::Triangles || c.count < kBinnedVertices) continue;
        firstPiece[k - begin] = pieces.size();
        const size_t triangles = c.count / 3;
        for (size_t p = 0; p < threads; ++p) {
            size_t from, to;
            PartRange(triangles, threads, p, from, to);
            pieces.push_back({k, uint32_t(from * 3), uint32_t((to - from) * 3)});
        }
    }
    // Grows only; entries past this call's pieces are left from earlier calls and are not read.
    if (_bins.size() < pieces.size()) _bins.resize(pieces.size());
    for (size_t p = 0; p < pieces.size(); ++p) {
        _bins[p].resize(bands);
        for (auto& bin : _bins[p]) bin.clear();
    }
    Workers::Run(pieces.size(), [&](size_t p) {
        const Piece& piece = pieces[p];
        // The piece's own offset goes along with the shifted pointer because the bins are later
        // read against the command's first vertex, not the piece's.
        Rasterizer::BinTriangles(target.height, bandRows, verts + commands[piece.command].first + piece.first, piece.count,
                                 piece.first, _bins[p].data(), bands);
    });
    Workers::Run(bands, [&](size_t band) {
        const RowBand rows{int(band) * bandRows, std::min(target.height, int(band + 1) * bandRows)};
        for (size_t k = begin; k < end; ++k) {
            const Command& cmd = commands[k];
            if (cmd.kind == CommandKind::Clear) {
                Rasterizer::FillRect(target, cmd.clip, cmd.color, rows);
            } else if (cmd.kind == CommandKind::Text) {
                if (texts) Rasterizer::FillText(target, (*texts)[k - begin], cmd.color, cmd.clip, rows);
            } else if (cmd.kind == CommandKind::TexturedTriangles) {
                Rasterizer::FillTexturedTriangles(target, list.TexVertices().data() + cmd.first, cmd.count, cmd.sampler,
                                                  cmd.clip, rows);
            } else if (cmd.kind != CommandKind::Triangles) {
                continue;
            } else if (firstPiece[k - begin] == SIZE_MAX) {
                Rasterizer::FillTriangles(target, verts + cmd.first, cmd.count, cmd.clip, cmd.opaque, rows);
            } else {
                // A command's pieces lie side by side in triangle order, so reading them in turn
                // keeps the order that blending depends on.
                for (size_t p = firstPiece[k - begin]; p < firstPiece[k - begin] + threads; ++p) {
                    const std::vector<uint32_t>& bin = _bins[p][band];
                    Rasterizer::FillTriangleSubset(target, verts + cmd.first, bin.data(), bin.size(), cmd.clip, cmd.opaque, rows);
                }
            }
        }
    });
}

}  // namespace Engine::Draw
