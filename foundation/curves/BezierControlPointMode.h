#pragma once
// How a spline keeps the two handles of a joint: independent, on one line, or mirrored.
enum class BezierControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };
