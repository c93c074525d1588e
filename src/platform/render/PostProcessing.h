#pragma once
// The full-screen passes the renderer runs on the frame after the cameras and before the UI.
//
// Depth of field (Gaussian): everything nearer than `gaussianStart` (world units along the
// camera's view) stays sharp; the blur grows to `maxRadius` at `gaussianEnd` and stays there
// beyond (an end at or before the start blurs everything past the start fully). The frame is
// drawn to a colour and depth target as always; the pass reads both, blurs along x into a
// half-size scratch picture, keeping each pixel's blur amount in its alpha, then along y into a
// second one, and lays that over the frame with the amount as opacity. A sharp pixel does not
// bleed into its blurred neighbours, so the plane keeps its edge against a blurred background.
// The pass uses the near and far planes of the last camera that drew into the frame; the effects
// of that camera (particles, trails, lines) are drawn after it, sharp.
namespace sw {

struct DepthOfFieldSettings {
  bool enabled = false;
  float gaussianStart = 10;  // world units from the camera
  float gaussianEnd = 30;    // world units; at most gaussianStart: a sharp step at the start
  float maxRadius = 4;       // blur radius in pixels of a picture 720 pixels high (scaled with it)
};

class PostProcessing {
 public:
  // The settings the next frames use; the game's post-processing controller sets them.
  static DepthOfFieldSettings& DepthOfField();
  // Everything off, as at start-up.
  static void Reset();
};

}  // namespace sw
