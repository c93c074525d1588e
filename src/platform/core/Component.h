#pragma once
// Components: the game's behaviour, attached to scene objects and driven by the scene.
//
// Lifecycle, in this order (see Scene.cpp, which is the one place that calls these):
//   1. Awake      once, when the component is added to an object that is active in a scene (or
//                 when its object first becomes active there). Listeners are added here or in Start.
//   2. OnEnable   after Awake, and whenever the component or its object becomes active again.
//   3. Start      once, before the component's first FixedUpdate or Update.
//   4. per frame: FixedUpdate for every fixed step the frame's game time needs (then the physics
//                 step, then contact and trigger calls, then AfterFixedStep), Update, routines,
//                 delayed calls, LateUpdate.
//   5. OnDisable  when the component or its object is deactivated, and before destruction.
//   6. OnDestroy  once, at the end of the frame in which it was destroyed (or when its scene is
//                 unloaded). Its subscriptions are dropped right after, its handle reads as none.
// A disabled component, or one on an inactive object, gets no frame, step or contact calls.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace sw {

class SceneObject;
class Transform;
class Scene;
class FieldVisitor;
struct Collision;  // physics: contact with another collider
class Collider;    // physics: a trigger volume or solid shape

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The registered type name, as written in scene files. Declared by SW_COMPONENT.
  virtual const char* TypeName() const = 0;
  // Declares the scene-set fields (see Reflect.h). Call the base class's Reflect too.
  virtual void Reflect(FieldVisitor&) {}
  // Checks the scene-set fields once a scene or template file has set them; throws FieldError
  // naming the field that breaks a rule, so the file fails to load with that member's path.
  virtual void Validate() const {}

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  Scene* GetScene() const;
  ObjectId RegistryId() const { return id_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  // True from the end of the frame's destroy request until it is gone.
  bool IsBeingDestroyed() const { return destroying_; }

  template <class T>
  T* GetComponent() const;

  // ---- routines (coroutines owned by this component) ----
  // Starts `routine` under `name` and runs it to its first wait. A routine of the same name keeps
  // running; use StopRoutine first to replace it. Routines stop when the component is destroyed or
  // its object is deactivated.
  void StartRoutine(std::string name, Routine routine);
  void StartRoutine(Routine routine) { StartRoutine({}, std::move(routine)); }
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;

  // ---- delayed calls, by name ----
  // Calls `fn` after `delay` seconds of game time (then every `repeat` seconds if > 0).
  void Invoke(std::string name, float delay, std::function<void()> fn, float repeat = 0);
  void CancelInvoke(std::string_view name);
  void CancelAllInvokes();
  bool IsInvoking(std::string_view name) const;

  // ---- listeners that are removed when this component is destroyed ----
  template <class... Args, class Fn>
  void Listen(Event<Args...>& event, Fn&& fn) {
    subscriptions_.push_back(event.Subscribe(std::function<void(Args...)>(std::forward<Fn>(fn)), this));
  }
  template <class T, class... Args>
  void Listen(Event<Args...>& event, void (T::*method)(Args...)) {
    subscriptions_.push_back(event.Subscribe(static_cast<T*>(this), method));
  }
  void DropSubscriptions() { subscriptions_.clear(); }

  // ---- lifecycle hooks ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  // Closes every fixed step, after the physics step and its contact calls: where what steers the
  // simulation (a rudder following its stick) is set for the next step, however many steps a
  // frame runs.
  virtual void AfterFixedStep() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Which of FixedUpdate, Update, LateUpdate and AfterFixedStep this component's type overrides
  // (kPhase... bits):
  // the scene calls each only on the components that have it, so the many parts that only hold
  // data cost nothing per frame. Declared by SW_COMPONENT for its own type; any other type (one
  // derived without the macro) gets every call, as it would without the lists.
  static constexpr unsigned kPhaseFixedUpdate = 1, kPhaseUpdate = 2, kPhaseLateUpdate = 4,
                            kPhaseAfterFixedStep = 8;
  static constexpr unsigned kEveryPhase = 15;
  virtual unsigned CalledPhases() const { return kEveryPhase; }

 private:
  friend class SceneObject;
  friend class Scene;

  SceneObject* object_ = nullptr;
  ObjectId id_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable seen without a matching OnDisable
  bool destroying_ = false;
  std::vector<Subscription> subscriptions_;
};

// Declares a component type's name (and the frame calls it overrides: a member pointer to a hook
// the type does not override still has the type of Component's own). Put it in the public part of
// the class body.
#define SW_COMPONENT(Type)                                                                    \
  static constexpr const char* kTypeName = #Type;                                             \
  const char* TypeName() const override {                                                     \
    return kTypeName;                                                                         \
  }                                                                                           \
  unsigned CalledPhases() const override {                                                    \
    using Hook_ = void (::sw::Component::*)();                                                \
    constexpr unsigned phases =                                                               \
        (std::is_same_v<decltype(&Type::FixedUpdate), Hook_> ? 0u : kPhaseFixedUpdate) |      \
        (std::is_same_v<decltype(&Type::Update), Hook_> ? 0u : kPhaseUpdate) |                \
        (std::is_same_v<decltype(&Type::LateUpdate), Hook_> ? 0u : kPhaseLateUpdate) |        \
        (std::is_same_v<decltype(&Type::AfterFixedStep), Hook_> ? 0u : kPhaseAfterFixedStep); \
    return typeid(*this) == typeid(Type) ? phases : kEveryPhase;                              \
  }

}  // namespace sw
