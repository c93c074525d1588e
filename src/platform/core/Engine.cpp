/*
 * Keeps the running scene and drives it frame by frame against the shared clock. A load by name is
 * only noted at first, or for the checked form built ahead; Frame advances the time, runs the
 * scene and then passes the noted one to Replace, which destroys the old scene, fills and wakes
 * the new one and raises SceneLoaded. A scene from a file is built apart from the running one, so
 * a bad file fails before anything is swapped. ScopedActiveScene lends the active place and the
 * clock to another scene for the length of a block.
 */
#include "platform/core/Engine.h"

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"

namespace sw {

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Engine::Engine() : scene_(std::make_unique<Scene>("Untitled")) {}

// The view returned points into the alias entry or at the caller's own text, so it must not
// outlive either.
std::string_view Engine::ResolveSceneName(std::string_view name) const {
  if (auto a = aliases_.find(name); a != aliases_.end()) return a->second.target;
  return name;
}

bool Engine::CanLoadScene(std::string_view requested) const {
  const std::string_view name = ResolveSceneName(requested);
  if (name.empty()) return false;
  if (builders_.count(name)) return true;
  // An asset lookup that throws counts as "no such scene", so callers get a plain answer.
  try {
    return Assets::Exists("Scenes", name);
  } catch (const std::exception&) {
    return false;
  }
}

bool Engine::LoadScene(std::string_view name) {
  if (!CanLoadScene(name)) {
    Log::Error("scene '" + std::string(name) + "' cannot be loaded: there is no such scene");
    return false;
  }
  // The alias itself is kept, not its target, so that BuildResolved still finds the action to run
  // at frame end. A scene prepared earlier is dropped because Frame would prefer it to this newer
  // request.
  pendingScene_ = std::string(name);
  preparedScene_.reset();
  return true;
}

void Engine::LoadSceneChecked(std::string_view name) {
  if (!CanLoadScene(name))
    throw SceneFileError("scene '" + std::string(name) + "' cannot be loaded: there is no such scene");
  // Built before the alias's action runs, so a bad scene changes nothing at all.
  auto scene = BuildScene(ResolveSceneName(name));
  // Runs here and not again at the swap: Frame calls BuildResolved only when no scene was
  // prepared.
  if (auto a = aliases_.find(name); a != aliases_.end() && a->second.onLoad) a->second.onLoad();
  preparedScene_ = std::move(scene);
  pendingScene_ = std::string(name);
}

std::unique_ptr<Scene> Engine::BuildResolved(std::string_view name) {
  auto a = aliases_.find(name);
  if (a == aliases_.end()) return BuildScene(name);
  auto scene = BuildScene(a->second.target);
  if (a->second.onLoad) a->second.onLoad();
  return scene;
}

std::unique_ptr<Scene> Engine::BuildScene(std::string_view name) {
  auto scene = std::make_unique<Scene>(std::string(name));
  // A scene with a builder stays empty here; Replace runs the builder once the old scene is gone.
  if (auto b = builders_.find(name); b != builders_.end()) return scene;
  const std::string what = "scene '" + std::string(name) + "'";
  std::optional<std::string> text;
  try {
    text = Assets::LoadText("Scenes", name);
  } catch (const std::exception& e) {
    throw SceneFileError(what + ": " + e.what());
  }
  if (!text) throw SceneFileError(what + " not found");
  Json json;
  try {
    json = ParseJson(*text, what);
  } catch (const RecordError& e) {
    throw SceneFileError(e.what());
  }
  // Everything is built loose first: a bad file leaves the running scene untouched.
  auto objects = BuildSceneObjects(json, what);
  // The roots stay asleep in the pending list until Replace wakes them.
  for (auto& o : objects) scene->PendingRoots().push_back(std::move(o));
  return scene;
}

void Engine::Replace(std::unique_ptr<Scene> next) {
  scene_.reset();  // OnDestroy of the old scene's components before the new ones wake
  scene_ = std::move(next);
  // Looked up by the scene's own name, which for an alias is the target's.
  if (auto b = builders_.find(scene_->Name()); b != builders_.end()) b->second(*scene_);
  scene_->WakePendingRoots();
  SceneLoaded.Invoke(*scene_);
}

void Engine::LoadSceneNow(std::string_view name) {
  Replace(BuildResolved(name));
}

Scene& Engine::ResetScene(std::string name) {
  scene_.reset();
  scene_ = std::make_unique<Scene>(std::move(name));
  return *scene_;
}

void Engine::RemoveSceneBuilder(const std::string& name) {
  builders_.erase(name);
}

void Engine::RegisterSceneAlias(std::string alias, std::string target, std::function<void()> onLoad) {
  aliases_[std::move(alias)] = Alias{std::move(target), std::move(onLoad)};
}

void Engine::RegisterSceneBuilder(std::string name, std::function<void(Scene&)> build) {
  builders_[std::move(name)] = std::move(build);
}

void Engine::Frame(float realSeconds) {
  auto& t = Time::Mutable();
  ++t.frameCount;
  float unscaled = fixedStepMode_ ? t.fixedDeltaTime : realSeconds;
  // NaN, infinite and negative times count as no time at all; a finite time that is too long is
  // cut to the maximum.
  if (!std::isfinite(unscaled) || unscaled < 0) unscaled = 0;
  if (unscaled > Time::kMaxFrameDelta) unscaled = Time::kMaxFrameDelta;
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  const float scaled = unscaled * t.timeScale;
  t.deltaTime = scaled;
  t.time += scaled;
  t.accumulator += scaled;
  int steps = 0;
  // A step of zero would keep the loop below running forever. With a step of 0.02 and 0.05
  // accumulated, two steps run and about 0.01 is carried to the next frame.
  if (t.fixedDeltaTime > 0) {
    // A small tolerance keeps float rounding from dropping a step in fixed-step mode.
    while (t.accumulator + 1e-7 >= t.fixedDeltaTime) {
      t.accumulator -= t.fixedDeltaTime;
      ++steps;
    }
    // The tolerance can take the last step slightly early and leave a tiny negative remainder.
    if (t.accumulator < 0) t.accumulator = 0;
  }
  scene_->RunFrame(steps);
  if (!pendingScene_.empty()) {
    // Both requests are taken out before the swap, so a load asked for by a waking component or a
    // SceneLoaded listener is kept for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    std::unique_ptr<Scene> prepared = std::move(preparedScene_);
    try {
      Replace(prepared ? std::move(prepared) : BuildResolved(name));
    } catch (const std::exception& e) {
      Log::Error(std::string("could not load ") + e.what());
    }
  }
}

void Engine::Reset() {
  pendingScene_.clear();
  preparedScene_.reset();
  builders_.clear();
  quitRequested_ = false;
  fixedStepMode_ = false;
  undrawnFrames_ = 0;
  ResetScene();
  Time::Reset();
}

ScopedActiveScene::ScopedActiveScene(Scene& scene, TimeState& clock)
    : previous_(Engine::Get().override_), scene_(scene), clock_(clock), saved_(Time::Mutable()) {
  Engine::Get().override_ = &scene;
  Time::Mutable() = clock_;
}

void ScopedActiveScene::RunFixedFrame() {
  auto& t = Time::Mutable();
  ++t.frameCount;
  t.unscaledDeltaTime = t.fixedDeltaTime;
  t.unscaledTime += t.fixedDeltaTime;
  t.deltaTime = t.fixedDeltaTime * t.timeScale;
  t.time += t.deltaTime;
  scene_.RunFrame(1);
}

ScopedActiveScene::~ScopedActiveScene() {
  // The advanced clock goes back to the caller before the running scene's time is restored over
  // it.
  clock_ = Time::Mutable();
  Time::Mutable() = saved_;
  Engine::Get().override_ = previous_;
}

}  // namespace sw
