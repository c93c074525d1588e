#pragma once
// The single-instance pattern of the game's service components (the event bus, the active-plane
// manager, the plane store...):
//   - Instance() returns the scene's one instance; when there is none, or it was destroyed, it
//     creates an object named after the class in the active scene, adds the component and
//     returns it.
//   - Every instance registers itself when it wakes (also one placed in a scene file); the newest
//     wins.
//   - Nothing survives a scene change: the next scene's first Instance() makes a fresh one.
//   - Each scene has its own: while another scene is made active for a moment (a flight run
//     beside the workshop, see ScopedActiveScene), Instance() finds or makes that scene's
//     instance, and the first scene's is found again afterwards.
// A service derives from Service<Self> and, if it overrides Awake, calls Service<Self>::Awake().
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace sw {

template <class T>
class Service : public Component {
 public:
  static T& Instance() {
    if (T* existing = Existing()) return *existing;
    SceneObject* object = Engine::Get().ActiveScene().CreateObject(T::kTypeName);
    T* created = object->AddComponent<T>();
    Register(created);  // also when the object is inactive and Awake waits
    return *created;
  }
  // The active scene's instance if there is one, without creating it.
  static T* Existing() {
    const Scene* scene = &Engine::Get().ActiveScene();
    T* existing = Alive(instance_);
    if (existing && existing->GetScene() == scene) return existing;
    // Another scene's instance woke last (a scene run beside this one): this scene's own waits
    // aside, and becomes the instance again.
    for (Handle<T>& aside : aside_) {
      T* other = Alive(aside);
      if (!other || other->GetScene() != scene) continue;
      std::swap(aside, instance_);
      return other;
    }
    if (existing && !existing->GetScene()) return existing;  // not in any scene yet
    return nullptr;
  }

  void Awake() override { Register(static_cast<T*>(this)); }

 private:
  static T* Alive(const Handle<T>& h) {
    T* t = h.Get();
    return t && !t->IsBeingDestroyed() ? t : nullptr;
  }
  static void Register(T* self) {
    T* current = Alive(instance_);
    if (current && current != self && current->GetScene() && current->GetScene() != self->GetScene()) {
      std::erase_if(aside_, [](const Handle<T>& h) { return !Alive(h); });
      aside_.push_back(instance_);
    }
    instance_ = Handle<T>(self);
  }

  inline static Handle<T> instance_{};
  inline static std::vector<Handle<T>> aside_{};  // other scenes' instances
};

// Components placed in a scene by hand whose Instance() only finds the one that is there
// (the confirmation dialog, the level selection): nullptr when the scene has none.
template <class T>
class PlacedInstance : public Component {
 public:
  static T* Instance() {
    T* existing = instance_.Get();
    if (existing && !existing->IsBeingDestroyed()) return existing;
    return nullptr;
  }
  void Awake() override { instance_ = Handle<T>(static_cast<T*>(this)); }

 private:
  inline static Handle<T> instance_{};
};

}  // namespace sw
