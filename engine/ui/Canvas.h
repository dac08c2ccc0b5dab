#pragma once
// A canvas: the root of a tree of UI elements and how it is placed on screen.
//
// Screen-space canvases (overlay and camera) lay their elements out in screen pixels: the
// root rectangle covers the screen at ScaleFactor. A camera canvas keeps its camera and plane
// distance for the renderer and for ordering; it takes the same pixels as an overlay one. A
// world-space canvas is placed by its object's transform and seen through its world camera
// (the main camera when none is set).
//
// Drawing and pointer order, topmost first: overlay canvases above the others; then higher
// SortingOrder; then (camera and world canvases) the nearer plane; then the later created
// canvas. A nested canvas belongs to its root canvas unless it overrides sorting.
//
// While any canvas is enabled, one pass after every frame's late update brings every root
// canvas's rectangles up to date and rebuilds its layout when an input of the layout
// changed (see LayoutRebuilder).
#include <cstdint>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Engine::UI {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // A nested canvas with its own sorting order.
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    Camera* WorldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera) { _worldCamera = camera; }
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }
    // Canvas units to screen pixels; throws std::invalid_argument unless positive.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);

    // No enabled canvas above this one.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The root's mode is not world space: element coordinates are screen pixels.
    bool IsScreenSpace() const;
    // The camera that turns this canvas's world space into screen points: null for
    // screen-space canvases, else the world camera or the main camera.
    Camera* EventCamera() const;
    // The canvas whose sorting order applies to this one's elements: itself when root or
    // overriding, else its parent canvas's sorting canvas.
    const Canvas* SortingCanvas() const;

    // Every active and enabled root canvas, in creation order.
    static std::vector<Canvas*> RootCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasUpdate;
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    Handle<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    float _scaleFactor = 1.0f;
    uint64_t _layoutSignature = 0;
    bool _hasLayoutSignature = false;
};

// The nearest enabled canvas on `object` or above it.
Canvas* FindCanvas(const GameObject& object);

}  // namespace Engine::UI
