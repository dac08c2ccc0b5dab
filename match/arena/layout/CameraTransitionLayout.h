#pragma once
// An arena layout's camera transition: the opening flight's start pose, its eases, and the
// distance and pitch the match is played at ("cameraTransition" in the layout file; a missing
// member keeps the component's default). The builder puts it on the arena root as its
// ArenaCameraTransitionData.
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace Ruvo::Match {
class ArenaCameraTransitionData;
}

namespace Ruvo::Match::Layout {

struct CameraTransitionLayout {
    std::optional<float> BaseRequiredDistance;
    std::optional<bool> LockedDistanceByAspectRatio;
    std::optional<glm::vec2> AspectRatioMinMax;
    std::optional<glm::vec2> DistanceMinMax;
    std::optional<float> BaseRequiredDistanceForWideDevices;
    std::optional<float> AspectRatioToIncreaseCameraDistance;
    std::optional<glm::vec3> BaseRequiredAngle;
    std::optional<glm::vec3> StartPosition;
    std::optional<glm::vec3> StartAngle;
    std::optional<float> StartDistance;
    std::optional<float> StartFarPlaneClip;
    // "Linear" or "EaseInOut" from 0 to 1; none: linear.
    std::optional<std::string> MainContainerCurve, CurveZ, CurveY, DistanceCurve, AngleCurve;
    std::optional<float> TweenTime;
    std::optional<float> StartRevealDistance;
    std::optional<float> EndRevealDistance;
    std::optional<std::string> RevealDistanceCurve;
    std::optional<float> RevealTweenTime;

    // Throws std::invalid_argument on a member of the wrong kind or an unknown ease.
    static CameraTransitionLayout FromJson(const nlohmann::json& json);
    void ApplyTo(ArenaCameraTransitionData& data) const;
};

}  // namespace Ruvo::Match::Layout
