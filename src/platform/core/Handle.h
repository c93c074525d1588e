#pragma once
// Safe references to scene objects and components: an index into a registry plus a generation
// counter. A handle reads as none once its object has been destroyed, however long it was kept.
// A raw pointer obtained from a handle lives at most for one call.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace sw {

class SceneObject;
class Component;

struct ObjectId {
  std::uint32_t index = 0;  // 0 is never used: a default id is "none"
  std::uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

// The registry of live objects and components. Main thread only.
class ObjectRegistry {
 public:
  // `component`: the object is a Component (else a SceneObject).
  static ObjectId Add(void* object, bool component);
  static void Remove(ObjectId id);
  static void* Get(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  // True when `id` names a live Component (false for a SceneObject or none).
  static bool IsComponent(ObjectId id) {
    auto& slots = Slots();
    return Get(id) != nullptr && slots[id.index].component;
  }
  static std::size_t LiveCount();

 private:
  struct Slot {
    void* object = nullptr;
    std::uint32_t generation = 1;
    bool component = false;
  };
  // Never destroyed: objects held in other statics (cached templates) unregister themselves
  // during exit, in whatever order the statics go. Inline, since every handle read asks for it.
  static std::vector<Slot>& Slots() {
    static auto* slots = new std::vector<Slot>(1);  // slot 0 stays empty
    return *slots;
  }
  static std::vector<std::uint32_t>& FreeList();
};

// Handle<SceneObject> or Handle<SomeComponent>. Converts from a pointer; Get() returns nullptr once
// the target is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : id_(object ? object->RegistryId() : ObjectId{}) {}
  // The handle of a registry id. Throws std::invalid_argument when the live object there is not a
  // T (a scene object's id for a component handle, or another component type).
  static Handle FromId(ObjectId id) {
    if (void* p = ObjectRegistry::Get(id)) {
      bool fits;
      if constexpr (std::is_base_of_v<SceneObject, T>) {
        fits = !ObjectRegistry::IsComponent(id);
      } else {
        fits = ObjectRegistry::IsComponent(id) && dynamic_cast<T*>(static_cast<Component*>(p)) != nullptr;
      }
      if (!fits)
        throw std::invalid_argument("a handle of the wrong kind: the object it names is no " + KindName());
    }
    Handle h;
    h.id_ = id;
    return h;
  }

  T* Get() const {
    void* p = ObjectRegistry::Get(id_);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<SceneObject, T>) {
      return static_cast<T*>(static_cast<SceneObject*>(p));
    } else {
      return static_cast<T*>(static_cast<Component*>(p));
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId Id() const { return id_; }
  bool operator==(const Handle& other) const { return id_ == other.id_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  void Reset() { id_ = {}; }

 private:
  static std::string KindName() {
    if constexpr (std::is_base_of_v<SceneObject, T>) {
      return "scene object";
    } else if constexpr (requires { T::kTypeName; }) {
      return T::kTypeName;
    } else {
      return "component of the type asked for";
    }
  }

  ObjectId id_;
};

}  // namespace sw
