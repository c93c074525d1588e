#pragma once
// The single-instance pattern of the game's service components (the event bus, the active-plane
// manager, the plane store...):
//   - Instance() returns the scene's one instance; when there is none, or it was destroyed, it
//     creates an object named after the class in the active scene, adds the component and
//     returns it.
//   - Every instance registers itself when it wakes (also one placed in a scene file); the newest
//     wins.
//   - Nothing survives a scene change: the next scene's first Instance() makes a fresh one.
// A service derives from Service<Self> and, if it overrides Awake, calls Service<Self>::Awake().
#include "platform/core/Engine.h"

namespace sw {

template <class T>
class Service : public Component {
 public:
  static T& Instance() {
    if (T* existing = instance_.Get(); existing && !existing->IsBeingDestroyed()) return *existing;
    SceneObject* object = Engine::Get().ActiveScene().CreateObject(T::kTypeName);
    T* created = object->AddComponent<T>();
    instance_ = Handle<T>(created);  // also when the object is inactive and Awake waits
    return *created;
  }
  // The instance if there is one, without creating it.
  static T* Existing() {
    T* existing = instance_.Get();
    return existing && !existing->IsBeingDestroyed() ? existing : nullptr;
  }

  void Awake() override { instance_ = Handle<T>(static_cast<T*>(this)); }

 private:
  inline static Handle<T> instance_{};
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
