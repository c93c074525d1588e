#pragma once
// Puts the UI and input to work in a running game. The game makes one after opening its window
// (or without one, headless) and calls, each frame:
//
//   EventPump::Pump();
//   ui.BeforeFrame();            // scripted input, then this frame's touches (Input::NewFrame)
//   engine.Frame(dt);
//   while (engine.TakeUndrawnFrame()) {  // within a time budget
//     ui.BeforeUndrawnFrame();     // a frame with no new touches
//     engine.Frame(0);
//   }
//   Renderer::Render(scene);     // the widgets are drawn in the renderer's overlay pass
//   ui.AfterRender();            // screenshots the input script asked for
//
// It feeds the window's SDL events to Input, starts Dear ImGui's SDL2 and OpenGL3 backends when
// there is a window, and draws the active scene's canvases after the 3D pass. Destroy it before
// the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/input/InputScript.h"

namespace sw {

class UiRuntime {
 public:
  // Loads the input script when a path is given; throws InputScriptError for a bad one.
  explicit UiRuntime(const std::string& inputScriptPath = "");
  ~UiRuntime();
  UiRuntime(const UiRuntime&) = delete;
  UiRuntime& operator=(const UiRuntime&) = delete;

  void BeforeFrame();
  // Before a frame the engine runs without drawing it: a new input frame with no new events (the
  // input script steps only with drawn frames).
  void BeforeUndrawnFrame();
  void AfterRender();
  // A script's screenshot waits for the frame about to be drawn. A run that draws only to take
  // pictures (the tests' drawn runs) may skip drawing the frames where this is false.
  bool WantsPicture() const { return !pendingShots_.empty(); }

  // The script's failures so far (expectations that did not hold); empty without a script.
  std::vector<std::string> ScriptFailures() const;
  bool HasScript() const { return script_ != nullptr; }
  bool ScriptFinished() const { return !script_ || script_->Finished(); }
  // "script not finished at step N" for a script still running, else "".
  std::string ScriptUnfinishedMessage() const;

  // Draws the active scene's widgets into the current frame buffer, `width` × `height` pixels.
  void DrawOverlay(int width, int height);

 private:
  std::unique_ptr<InputScript> script_;
  std::vector<std::string> pendingShots_;
  Subscription events_, overlay_;
  bool backends_ = false;
};

}  // namespace sw
