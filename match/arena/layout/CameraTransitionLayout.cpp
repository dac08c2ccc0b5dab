/*
 * Turns the "cameraTransition" JSON object into a set of optional values and then lays those
 * values over an ArenaCameraTransitionData. FromJson fills a fresh layout through the typed
 * readers, which leave a member empty when its key is missing and throw std::invalid_argument when
 * its value has the wrong form. ApplyTo runs later and cannot fail on bad names, because the ease
 * names were checked while reading. Plain fields are written only when a value was given, while
 * the curve fields are written on each call.
 */
#include "match/arena/layout/CameraTransitionLayout.h"

#include <memory>
#include <stdexcept>

#include "engine/tween/AnimationCurve.h"
#include "match/arena/ArenaCameraTransitionData.h"

namespace Ruvo::Match::Layout {

namespace {
using nlohmann::json;

// A missing key leaves `out` as it was. A key that is present with null is not the same as a
// missing one: the conversion throws, and the library's exception is turned into an
// invalid_argument that names the member.
template <class T>
void Read(const json& j, const char* key, std::optional<T>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->get<T>();
    } catch (const json::exception&) {
        throw std::invalid_argument(std::string("cameraTransition.") + key + " has the wrong kind");
    }
}

void ReadVec(const json& j, const char* key, std::optional<glm::vec3>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The order of the tests matters: the elements may be indexed only once the value is known to
    // be an array of exactly three, since indexing a const json array past its end is undefined.
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
        throw std::invalid_argument(std::string("cameraTransition.") + key + " is not [x, y, z]");
    out = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

void ReadVec(const json& j, const char* key, std::optional<glm::vec2>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw std::invalid_argument(std::string("cameraTransition.") + key + " is not [a, b]");
    out = glm::vec2((*it)[0].get<float>(), (*it)[1].get<float>());
}

void ReadCurve(const json& j, const char* key, std::optional<std::string>& out) {
    Read(j, key, out);
    // Names are matched exactly, so "easeInOut" is refused here. Curve() relies on this and treats
    // whatever is not "Linear" as the ease.
    if (out && *out != "Linear" && *out != "EaseInOut")
        throw std::invalid_argument(std::string("cameraTransition.") + key + ": unknown ease \"" + *out + "\"");
}

// Null stands for linear, so an absent name and "Linear" give the same result, and only
// "EaseInOut" allocates a curve.
std::shared_ptr<const Engine::AnimationCurve> Curve(const std::optional<std::string>& name) {
    if (!name || *name == "Linear") return nullptr;
    return std::make_shared<const Engine::AnimationCurve>(Engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
}

template <class T>
void Set(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}
}  // namespace

// The first bad member ends the read with an exception, so a caller never gets a half-filled
// layout. Keys that are not looked up here are ignored.
CameraTransitionLayout CameraTransitionLayout::FromJson(const json& j) {
    if (!j.is_object()) throw std::invalid_argument("cameraTransition is not an object");
    CameraTransitionLayout c;
    Read(j, "baseRequiredDistance", c.BaseRequiredDistance);
    Read(j, "isLockedDistanceByAspectRatio", c.LockedDistanceByAspectRatio);
    ReadVec(j, "aspectRatioMinMax", c.AspectRatioMinMax);
    ReadVec(j, "distanceMinMax", c.DistanceMinMax);
    Read(j, "baseRequiredDistanceForWideDevices", c.BaseRequiredDistanceForWideDevices);
    Read(j, "aspectRatioToIncreaseCameraDistance", c.AspectRatioToIncreaseCameraDistance);
    ReadVec(j, "baseRequiredAngle", c.BaseRequiredAngle);
    ReadVec(j, "startPosition", c.StartPosition);
    ReadVec(j, "startAngle", c.StartAngle);
    Read(j, "startDistance", c.StartDistance);
    Read(j, "startFarPlaneClip", c.StartFarPlaneClip);
    ReadCurve(j, "mainContainerCurve", c.MainContainerCurve);
    ReadCurve(j, "curveZ", c.CurveZ);
    ReadCurve(j, "curveY", c.CurveY);
    ReadCurve(j, "distanceCurve", c.DistanceCurve);
    ReadCurve(j, "angleCurve", c.AngleCurve);
    Read(j, "tweenTime", c.TweenTime);
    Read(j, "startRevealDistance", c.StartRevealDistance);
    Read(j, "endRevealDistance", c.EndRevealDistance);
    ReadCurve(j, "revealDistanceCurve", c.RevealDistanceCurve);
    Read(j, "revealTweenTime", c.RevealTweenTime);
    return c;
}

void CameraTransitionLayout::ApplyTo(ArenaCameraTransitionData& d) const {
    Set(d._baseRequiredDistance, BaseRequiredDistance);
    Set(d._isLockedDistansByAspectRatio, LockedDistanceByAspectRatio);
    Set(d._aspectRatioMinMax, AspectRatioMinMax);
    Set(d._distanceMinMax, DistanceMinMax);
    Set(d._baseRequiredDistanceForWideDevices, BaseRequiredDistanceForWideDevices);
    Set(d._aspectRatioToIncreaseCameraDistance, AspectRatioToIncreaseCameraDistance);
    Set(d._baseRequiredAngle, BaseRequiredAngle);
    Set(d.StartPosition, StartPosition);
    Set(d.StartAngle, StartAngle);
    Set(d.StartDistance, StartDistance);
    Set(d.StartFarPlaneClip, StartFarPlaneClip);
    // Curves bypass Set: an absent name writes null, which replaces a curve the component already
    // had.
    d.MainContainerCurve = Curve(MainContainerCurve);
    d.CurveZ = Curve(CurveZ);
    d.CurveY = Curve(CurveY);
    d.DistanceCurve = Curve(DistanceCurve);
    d.AngleCurve = Curve(AngleCurve);
    Set(d.TweenTime, TweenTime);
    Set(d.StartRevealDistance, StartRevealDistance);
    Set(d.EndRevealDistance, EndRevealDistance);
    d.RevealDistanceCurve = Curve(RevealDistanceCurve);
    Set(d.RevealTweenTime, RevealTweenTime);
}

}  // namespace Ruvo::Match::Layout
