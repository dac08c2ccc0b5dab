#pragma once
// The client's match controls and camera, installed once at program start on the client (the
// dedicated server installs none): the touch manager's instance and the application reset's
// touch reset, the three stick templates, the match scene's camera (with the desktop's stick
// driver where the input holds virtual fingers) behind the match manager and
// IMatchCameraManager, and the half turn of the view for team 1 of the mirrored match types.
namespace Ruvo::Match {

// Idempotent; needs a running runtime (the touch manager's object is made at once). Call it
// after the match composition is installed (it adds to the match scene's components).
void InstallMatchControls();

// The view of team 1: the match camera turned halfway, the overlay's sticks mirrored and the
// arena's surroundings turned (what the installed hook runs).
void FlipLocalPlayerView();

}  // namespace Ruvo::Match
