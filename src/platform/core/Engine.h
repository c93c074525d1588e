#pragma once
// The running game: the active scene, scene loading by name, and the frame loop.
//
// Engine::Frame(realSeconds):
//   1. Time advances: unscaled by the real frame time (or exactly one fixed step in fixed-step
//      mode), game time by that times the time scale.
//   2. The scene runs its frame with as many fixed steps as game time requires (Scene.h).
//   3. A scene load asked for during the frame replaces the scene: the old one is destroyed,
//      the new one woken, then SceneLoaded is raised.
//
// A scene alias is a second name for a scene: loading the alias loads the target scene (which
// keeps its own name), after the alias's action has run, so a screen that is part of another one
// (the level selection inside the workshop) is still reached by its own name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace sw {

class Engine {
 public:
  static Engine& Get();

  Scene& ActiveScene() { return override_ ? *override_ : *scene_; }

  // Asks for `name` to replace the running scene at the end of this frame. False (and nothing
  // happens) when no such scene can be loaded.
  bool LoadScene(std::string_view name);
  // True when a scene of that name exists (built in, from a bundle, or registered by code).
  bool CanLoadScene(std::string_view name) const;
  // Builds the scene at once and swaps it in at the end of this frame, as LoadScene does. A scene
  // that cannot be built (no such scene, not JSON, an unknown component or member) throws
  // SceneFileError naming the file and member; the running scene and any load already asked for
  // are kept, and nothing of the bad scene remains.
  void LoadSceneChecked(std::string_view name);
  // Loads at once, outside a frame (start-up, tools, tests). Throws SceneFileError and keeps the
  // running scene when the file is bad.
  void LoadSceneNow(std::string_view name);
  // Replaces the scene with an empty one of that name (tests and tools).
  Scene& ResetScene(std::string name = "Untitled");
  // Scenes built by code rather than from a file.
  void RegisterSceneBuilder(std::string name, std::function<void(Scene&)> build);
  // Forgets a builder, so the scene of that name comes from its file again.
  void RemoveSceneBuilder(const std::string& name);
  // Loading `alias` loads `target` after `onLoad` (which may be empty) has run. An alias of an
  // alias is not followed.
  void RegisterSceneAlias(std::string alias, std::string target, std::function<void()> onLoad = {});
  // The scene a name loads: the target of an alias, else the name itself.
  std::string_view ResolveSceneName(std::string_view name) const;
  const std::string& PendingScene() const { return pendingScene_; }

  // Raised after a new scene has been loaded and woken.
  Event<Scene&> SceneLoaded;

  void Frame(float realSeconds);
  // Frames to run without drawing them before the next drawn frame (a watched run catching up to
  // a moment the player chose). Each is a whole frame as Frame(0) runs it: one fixed step in
  // fixed-step mode. The app's main loop runs them after a drawn frame's Frame, as many as its
  // time budget allows, then drops what is left: the asker asks again in each frame (the latest
  // ask counts) until it is where it wants to be. Never run from inside a frame.
  void AskUndrawnFrames(int count) { undrawnFrames_ = count > 0 ? count : 0; }
  // True, and one fewer left, while undrawn frames are asked for.
  bool TakeUndrawnFrame() { return undrawnFrames_ > 0 ? (--undrawnFrames_, true) : false; }
  void SetFixedStepMode(bool on) { fixedStepMode_ = on; }
  bool FixedStepMode() const { return fixedStepMode_; }

  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Back to a fresh state: empty scene, time at zero, no pending load, no scene builders (tests).
  void Reset();

 private:
  Engine();
  std::unique_ptr<Scene> BuildScene(std::string_view name);
  // Runs the alias's action (if `name` is one) and builds the scene it stands for.
  std::unique_ptr<Scene> BuildResolved(std::string_view name);
  struct Alias {
    std::string target;
    std::function<void()> onLoad;
  };
  void Replace(std::unique_ptr<Scene> next);

  std::unique_ptr<Scene> scene_;
  Scene* override_ = nullptr;  // a scene run for a moment beside the running one
  friend class ScopedActiveScene;
  std::string pendingScene_;
  std::unique_ptr<Scene> preparedScene_;  // built by LoadSceneChecked, swapped in at frame end
  std::map<std::string, Alias, std::less<>> aliases_;
  std::map<std::string, std::function<void(Scene&)>, std::less<>> builders_;
  bool fixedStepMode_ = false;
  int undrawnFrames_ = 0;
  bool quitRequested_ = false;
};

// Makes `scene` the active scene, with a clock of its own, until the end of the block: a scene
// stepped beside the running one (a flight run in the background) finds its own services, raises
// its own events and advances its own time, and leaves the running scene's untouched. The running
// scene is not drawn differently and its frame does not run. Not nested.
class ScopedActiveScene {
 public:
  ScopedActiveScene(Scene& scene, TimeState& clock);
  ~ScopedActiveScene();
  // One frame of the scene with exactly one fixed step, as the running game's frame is in
  // fixed-step mode (the clock advances by one step).
  void RunFixedFrame();
  ScopedActiveScene(const ScopedActiveScene&) = delete;
  ScopedActiveScene& operator=(const ScopedActiveScene&) = delete;

 private:
  Scene* previous_;
  Scene& scene_;
  TimeState& clock_;
  TimeState saved_;
};

}  // namespace sw
