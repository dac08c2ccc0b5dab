#pragma once
// The UI part of a frame: every root canvas, into a draw list, after the 3D.
//
// Canvases draw bottom first, the reverse of the pointer order (Canvas.h): world-space and
// camera canvases below overlay ones, lower sorting order first, then the farther plane,
// then the earlier created. Screen-space canvases lay out in screen pixels; world-space ones
// are seen through their event camera (their corners projected to the screen) and clipped
// to its pixel rectangle. Within a canvas elements draw in hierarchy order, parents first;
// nested canvases draw in place.
//
// Images draw their sprite (found in the texture registry by its id) as their kind says
// (ImageGeometry.h), tinted by their colour; an image without a sprite id, or whose id is not
// registered, is a rectangle of its colour, and one whose id holds a picture without pixels
// draws nothing. Filled images are cut by their amount, method and origin (horizontal and
// vertical as a shorter rectangle, radial as a fan from the fill's centre). Canvas groups multiply their alpha down the hierarchy
// (a group that ignores its parents starts again). A RectMask2D clips everything under it
// to its rectangle. Texts are laid out with the Text measurer (the font's, once a back end
// installs it): lines by the alignment, each colour run as a text command.
#include "engine/draw/DrawList.h"

namespace Engine::Draw {

// Draws every active root canvas. Returns the number of graphics drawn.
int DrawCanvases(DrawList& list);

}  // namespace Engine::Draw
