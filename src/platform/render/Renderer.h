#pragma once
// The forward renderer. The game calls it once per frame, after Engine::Frame:
//
//   Renderer::Render(engine.ActiveScene());   // cameras, then the overlay (UI)
//   if (last) Renderer::SaveScreenshot(path);  // optional
//   Renderer::Present();                       // to the window
//
// A frame is drawn into an offscreen frame buffer of the screen's size, so it can be read back
// at any time until the next Render; Present copies it to the window.
//
// Each camera draws, in this order: its clear (sky gradient, solid colour or depth only), the
// ground of the scene's SkyAndGround, solid mesh renderers, then blended ones furthest first,
// then lines, trails and particles. Everything needs a current GL context (an open Window).
#include <string>

#include "platform/core/Event.h"
#include "platform/render/Texture.h"

namespace sw {

class Scene;
class Camera;
class RenderTarget;
struct Mesh;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  long triangles = 0;
};

class Renderer {
 public:
  // Draws every active camera of the scene by increasing depth: those with a target texture into
  // it, the others into the frame; then runs the overlay passes on the frame. Throws
  // RenderError without a context.
  static void Render(Scene& scene);
  // One camera into `target` (nullptr: the camera's own target, else the frame).
  static void RenderCamera(Scene& scene, Camera& camera, RenderTarget* target = nullptr);
  // Draws the camera into a new width × height picture and reads it back.
  static Texture Capture(Scene& scene, Camera& camera, int width, int height);

  // Drawn after the scene into the frame, with (width, height) in pixels: the UI module's hook.
  static Event<int, int>& Overlay();

  // The frame as drawn by the last Render (row 0 at the bottom).
  static Texture ReadFrame();
  // Writes the last frame as a PNG; RenderError names the path when it cannot be written.
  static void SaveScreenshot(const std::string& path);
  // Copies the frame to the window and shows it.
  static void Present();

  // Drops the GPU copy of a mesh whose vertices changed.
  static void InvalidateMesh(const Mesh& mesh);
  // What the last Render or RenderCamera drew.
  static const RenderStats& LastStats();
};

}  // namespace sw
