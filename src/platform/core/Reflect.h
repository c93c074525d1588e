#pragma once
// Component fields declared once. A component lists its scene-set fields in Reflect():
//
//   void Reflect(FieldVisitor& v) override {
//     v("maxVelocity", maxVelocity);   // world units per second; typical 20
//     v("target", target);             // ObjectRef<Transform-owning object>
//   }
//
// The same declaration loads the fields from scene and template files, copies them when a
// template is instantiated, and prints them for debugging.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/MathJson.h"
#include "platform/core/Record.h"

namespace sw {

class SceneObject;

// How one field type is read, written and copied, type-erased.
struct FieldType {
  void (*fromJson)(const Json&, void*, const std::string& path);
  Json (*toJson)(const void*);
  void (*copy)(void* dst, const void* src);
  // References to other scene objects are resolved after a whole file is built and remapped when
  // a tree is cloned; these are set for reference fields only. A single reference holds one
  // target (index 0), a list of references as many as it has elements.
  SceneObject* (*referenceTarget)(const void*, std::size_t index) = nullptr;
  void (*setReference)(void*, std::size_t index, SceneObject*) = nullptr;
  std::size_t (*referenceCount)(const void*) = nullptr;
};

// A scene-set value that breaks a rule of its component (a cycle time of 0, a list shorter than
// another). Thrown by Component::Validate; the scene file reader adds the file and object path.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string fieldName, const std::string& message)
      : std::runtime_error(message), member(std::move(fieldName)) {}
  std::string member;
};

template <class T>
const FieldType& FieldTypeOf() {
  static const FieldType type{
      [](const Json& j, void* p, const std::string& path) { FromJsonValue(j, *static_cast<T*>(p), path); },
      [](const void* p) { return ToJsonValue(*static_cast<const T*>(p)); },
      [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
  };
  return type;
}

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, void* field, const FieldType& type) = 0;

  template <class T>
  void operator()(const char* name, T& field) {
    if constexpr (requires { T::kIsObjectRef; }) {
      Visit(name, &field, T::Type());
    } else if constexpr (requires { T::value_type::kIsObjectRef; }) {
      Visit(name, &field, T::value_type::ListType());
    } else {
      Visit(name, &field, FieldTypeOf<T>());
    }
  }
};

// A scene-set reference to another object, or to a component of type T on it (T = SceneObject
// for the object itself). In files it is the object's path from the top of the file, e.g.
// "Canvas/ShopPanel/BuyButton"; "" is none.
template <class T>
class ObjectRef {
 public:
  static constexpr bool kIsObjectRef = true;
  ObjectRef() = default;
  ObjectRef(T* target) { Set(target); }

  T* Get() const;
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  SceneObject* Object() const { return object_.Get(); }
  void Set(T* target);
  void SetObject(SceneObject* object);

  static const FieldType& Type() {
    static const FieldType type{
        [](const Json& j, void*, const std::string& path) {
          if (!j.is_null() && !j.is_string()) record_detail::WrongType(path, "an object path", j);
        },
        [](const void* p) -> Json { return ObjectRefPath(static_cast<const ObjectRef*>(p)->Object()); },
        [](void* d, const void* s) { *static_cast<ObjectRef*>(d) = *static_cast<const ObjectRef*>(s); },
        [](const void* p, std::size_t) { return static_cast<const ObjectRef*>(p)->Object(); },
        [](void* p, std::size_t, SceneObject* o) { static_cast<ObjectRef*>(p)->SetObject(o); },
        [](const void*) -> std::size_t { return 1; },
    };
    return type;
  }
  // A std::vector<ObjectRef<T>> field: in files an array of object paths.
  static const FieldType& ListType() {
    using List = std::vector<ObjectRef>;
    static const FieldType type{
        [](const Json& j, void* p, const std::string& path) {
          if (j.is_null()) {
            static_cast<List*>(p)->clear();
            return;
          }
          if (!j.is_array()) record_detail::WrongType(path, "an array of object paths", j);
          for (std::size_t i = 0; i < j.size(); ++i)
            if (!j[i].is_string())
              record_detail::WrongType(path + "[" + std::to_string(i) + "]", "an object path", j[i]);
          static_cast<List*>(p)->assign(j.size(), ObjectRef());
        },
        [](const void* p) -> Json {
          Json out = Json::array();
          for (const auto& r : *static_cast<const List*>(p)) out.push_back(ObjectRefPath(r.Object()));
          return out;
        },
        [](void* d, const void* s) { *static_cast<List*>(d) = *static_cast<const List*>(s); },
        [](const void* p, std::size_t i) { return (*static_cast<const List*>(p))[i].Object(); },
        [](void* p, std::size_t i, SceneObject* o) { (*static_cast<List*>(p))[i].SetObject(o); },
        [](const void* p) { return static_cast<const List*>(p)->size(); },
    };
    return type;
  }

 private:
  Handle<SceneObject> object_;
  ObjectId component_;  // the T on object_, when T is a component type
};

// The path of an object from its root ("Root/Child"), for printing references.
std::string ObjectRefPath(const SceneObject* object);

}  // namespace sw
