#pragma once
// The tile-seed noise of generated arenas: classic two-dimensional gradient noise over a fixed
// permutation, mapped to about 0..1 (0.5 on every integer lattice point). Single precision with
// no fused operations, so every process computes the same values.
namespace Ruvo::Match::Generated {

float PerlinNoise(float x, float y);

}  // namespace Ruvo::Match::Generated
