#pragma once
// A scene: its root objects, the frame loop over their components, deferred destruction,
// routines, delayed calls and the scene systems (physics, rendering) that hook into the loop.
//
// One frame (Scene::RunFrame), in this fixed order:
//   1. Start for every component that has not started yet (and is active and enabled).
//   2. Fixed steps, as many as the frame's game time needs: FixedUpdate of every component, then
//      each system's FixedStep (the physics step and its contact calls), then AfterFixedStep of
//      every component.
//   3. Update of every component; systems' Update.
//   4. Routines resume; delayed calls run.
//   5. LateUpdate of every component; systems' LateUpdate (drawing).
//   6. Destruction of what was destroyed during the frame (or whose delay ran out).
// Components added during a frame are called from the next frame on. Structural changes during
// a walk (adding, destroying, re-parenting) are safe: destruction waits for step 6.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace sw {

class Scene;

// An engine service that lives with a scene and hooks into its frame (physics world, renderer).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Lower runs first.
  virtual int Order() const { return 0; }
  virtual void FixedStep(Scene&, float) {}
  virtual void Update(Scene&) {}
  virtual void LateUpdate(Scene&) {}
  // Called when an object is about to be deleted (after its components' OnDestroy).
  virtual void OnObjectDestroyed(SceneObject&) {}
};

class Scene {
 public:
  explicit Scene(std::string name = "Untitled");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  // A scene run out of sight beside the running one (a recorded flight flown again to show its
  // ghost): its sounds play silently, its particles stand still, and what shows a ghost of its own
  // leaves it out.
  bool IsBackground() const { return background_; }
  void SetBackground(bool background) { background_ = background; }

  // ---- objects ----
  // A new empty object, a root or a child of `parent`.
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Takes a tree that is in no scene (a loaded file, a clone) and wakes it: Awake and OnEnable of
  // every component of every active object, parents first.
  SceneObject* Adopt(std::unique_ptr<SceneObject> tree, Transform* parent = nullptr,
                     bool worldPositionStays = false);
  // A deep copy of `original` (in this scene or a template) with every component's fields; object
  // references inside the copied tree point into the copy. The copy's root is named
  // "<name>(Clone)".
  SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                           bool worldPositionStays = false);
  // The same deep copy as a loose tree in no scene (template prototypes, tests).
  static std::unique_ptr<SceneObject> CloneLoose(const SceneObject& original, bool markAsClone = true);
  // Appends a loose child to a loose parent (building trees from files).
  static void AppendLooseChild(SceneObject& parent, std::unique_ptr<SceneObject> child);
  // Destroys the object and its subtree at the end of the frame, or after `delay` seconds of game time.
  void Destroy(SceneObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  // Destroys at once (scene unload, tests); never call it from inside the object's own callbacks.
  // Called while the scene walks its components (from an Update, FixedUpdate or LateUpdate) it
  // throws std::logic_error saying to use Destroy, since the walk still holds them.
  void DestroyImmediate(SceneObject* object);

  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
  // Finds an active object by name, or by a path "Root/Child/Grandchild".
  SceneObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& r : roots_)
      if (auto* c = r->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
      for (auto* c : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
  }
  template <class F>
  void VisitAll(F&& visit, bool includeInactive = true) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->VisitSubtree(visit, includeInactive);
  }

  // ---- the loop ----
  // Runs one frame (see the order above) after the engine has advanced Time.
  void RunFrame(int fixedSteps);
  void RunFixedStep();
  // Runs the end-of-frame destruction now.
  void FlushDestroyed();

  RoutineRunner& Routines() { return routines_; }

  // ---- delayed calls ----
  void Invoke(Component* owner, std::string name, float delay, std::function<void()> fn, float repeat);
  void CancelInvoke(const Component* owner, std::string_view name);
  void CancelAllInvokes(const Component* owner);
  bool IsInvoking(const Component* owner, std::string_view name) const;

  // ---- systems ----
  template <class S>
  S& GetSystem() {
    if (S* s = FindSystem<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S* raw = owned.get();
    AddSystem(std::type_index(typeid(S)), std::move(owned));
    return *raw;
  }
  template <class S>
  S* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
  }

  std::size_t LiveComponentCount() const { return live_.size(); }

  // Trees built for this scene before it starts (scene loading): woken by WakePendingRoots.
  std::vector<std::unique_ptr<SceneObject>>& PendingRoots() { return pendingRoots_; }
  void WakePendingRoots();

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Component;

  void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);
  void Wake(SceneObject& object);   // Awake/OnEnable for a subtree that just became active
  void Sleep(SceneObject& object);  // OnDisable for a subtree that just became inactive
  void WakeComponent(Component& c);
  void RunStarts();
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* component);
  void TickInvokes();
  using CloneMap = std::unordered_map<const SceneObject*, SceneObject*>;
  using FieldList = std::vector<std::pair<void*, const FieldType*>>;
  static std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, CloneMap& map,
                                                FieldList& scratch);

  struct PendingDestroy {
    ObjectId object;     // an object, or
    ObjectId component;  // a component
    double due = 0;
  };
  struct Invocation {
    ObjectId owner;
    std::string name;
    double due = 0;
    float repeat = 0;
    std::function<void()> fn;
    bool cancelled = false;
  };

  std::string name_;
  bool background_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  struct LiveEntry {
    Component* component;
    ObjectId id;  // tells a deleted component from a new one at the same address
  };
  std::vector<LiveEntry> live_;  // awoken components, in wake order
  // The awoken components whose type has FixedUpdate, Update, LateUpdate, each in wake order (the
  // order live_ has them in): a frame walks only these, not every component.
  std::vector<LiveEntry> fixedLive_, updateLive_, lateLive_, afterStepLive_;
  std::vector<ObjectId> startQueue_;  // awoken, not yet started
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<Invocation> invocations_;
  bool liveDirty_ = false;  // live_ holds destroyed entries to drop
  RoutineRunner routines_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
  bool unloading_ = false;
  int walking_ = 0;  // > 0 while a loop over live_ calls components
  std::vector<std::unique_ptr<SceneObject>> pendingRoots_;
};

}  // namespace sw
