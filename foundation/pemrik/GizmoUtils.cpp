/*
 * Breaks a circle into line segments and hands them to one process-wide sink, which SetLineSink
 * replaces and the runtime's reset handler clears. With no sink set, drawing returns before any
 * geometry is computed.
 */
#include "foundation/pemrik/GizmoUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace Pemrik::Utils {
namespace {

GizmoUtils::LineSink& Sink() {
    static GizmoUtils::LineSink sink;
    return sink;
}

// Process-wide state that starts again with every runtime.
[[maybe_unused]] const bool g_resetRegisteredGizmoUtils = [] {
    Engine::Runtime::AddResetHandler("Pemrik GizmoUtils", [] { Sink() = nullptr; });
    return true;
}();

}  // namespace

void GizmoUtils::SetLineSink(LineSink sink) { Sink() = std::move(sink); }

void GizmoUtils::DrawCircle2D(const glm::vec3& position, float radius, const glm::vec4& color,
                              float segmentationFactor, int maxSegments) {
    const LineSink& sink = Sink();
    if (!sink) return;
    // With the default arguments, radius 5 gives max(20, 15) = 20 segments and radius 2 gives
    // max(8, 15) = 15.
    const int n = std::max(static_cast<int>(segmentationFactor * radius), maxSegments);
    // Past this point the list has at least one point, which points.back() below relies on.
    if (n <= 0) return;
    std::vector<glm::vec3> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The up direction turned counter-clockwise about Z by i/n of a full turn.
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        points.push_back(position + glm::vec3(-std::sin(angle), std::cos(angle), 0.0f) * radius);
    }
    for (int i = 1; i < n; ++i) sink(points[static_cast<size_t>(i)], points[static_cast<size_t>(i - 1)], color);
    sink(points.back(), points.front(), color);
}

}  // namespace Pemrik::Utils
