#pragma once
// Debug drawing for development views. The game has no editor view, so nothing is drawn
// unless a line sink is installed (a debug overlay, or a test reading the geometry).
#include <functional>

#include <glm/glm.hpp>

namespace Pemrik::Utils {

class GizmoUtils {
public:
    // Receives every line drawn, with the current debug colour.
    using LineSink = std::function<void(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color)>;
    static void SetLineSink(LineSink sink);

    // A circle in the XY plane around `position`, of max(segmentationFactor × radius truncated,
    // maxSegments) segments (so maxSegments is the least number of segments), drawn from
    // each point back to the previous one, then from the last back to the first.
    static void DrawCircle2D(const glm::vec3& position, float radius, const glm::vec4& color,
                             float segmentationFactor = 4.0f, int maxSegments = 15);
};

}  // namespace Pemrik::Utils
