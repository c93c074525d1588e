#pragma once
// The optional passes of the renderer: the sun's shadows, drawn before each camera, and the
// full-screen passes run on the frame after the cameras and before the UI.
//
// Shadows: before a camera draws, the meshes drawn with the "Lit" shader that are not blended
// (planes, parts, props, scenery) are drawn from the sun into a depth picture (the shadow map)
// of `mapSize` texels a side. It covers a square `distance` world units wide, centred half that
// far ahead of the camera along its view (so the camera and what it looks at are inside), deep
// enough along the light for a plane flying high above its shadow. The "Lit" shader then compares
// each point with it in four filtered taps (soft edges) and darkens the sun's share of the light
// where something lies between; the ground and the scenery receive it. Points outside the square
// are in the sun. `depthBias` (in texels of the map, along the surface normal and in depth)
// keeps a lit surface from shadowing itself. The square follows the camera in whole texels, so
// the shadows do not shimmer as it moves. Off, the renderer draws no shadow map at all.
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

struct ShadowSettings {
  bool enabled = false;
  int mapSize = 1024;      // texels a side, 64 to 4096
  float distance = 70;     // world units across the square that gets shadows
  float depthBias = 1.5f;  // texels of the map
};

class PostProcessing {
 public:
  // The shadows of the next frames; the game sets `enabled` from the player's setting.
  static ShadowSettings& Shadows();
  // The settings the next frames use; the game's post-processing controller sets them.
  static DepthOfFieldSettings& DepthOfField();
  // Everything off, as at start-up.
  static void Reset();
};

}  // namespace sw
