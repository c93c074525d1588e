#pragma once
// Colliders: the solid shapes and trigger volumes of the physics world.
//
// A collider belongs to the nearest Rigidbody on its object or above it (none: it is static, and
// moving its transform moves it). The body's shape is the compound of all its colliders; moving,
// scaling, adding or removing a collider below a body rebuilds that shape at the next physics step
// or query. Scale of the object and its parents applies to the shape (a sphere takes the largest
// axis). The layer is the collider's own object's layer.
//
// Triggers report OnTriggerEnter/Exit instead of pushing; a trigger or solid pair reports only
// when at least one side has a rigidbody, and solid contacts only when one side is dynamic.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/mesh/Mesh.h"

namespace sw {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
class WorldImpl;
}  // namespace physics_detail

enum class ColliderShape { Box, Sphere, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;

  virtual ColliderShape Shape() const = 0;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The body that moves this collider: the nearest enabled Rigidbody on an active object from here
  // up (this object included); nullptr for a static collider.
  Rigidbody* AttachedRigidbody() const;
  // The world axis-aligned box around the collider, as its transform places it now.
  Bounds GetBounds() const;

  void Reflect(FieldVisitor& v) override { v("isTrigger", isTrigger_); }

  // Derived classes that override these must call them.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Called by the shape setters: the world rebuilds this collider's shape before it is next used.
  void MarkShapeChanged();

 private:
  friend class physics_detail::WorldImpl;
  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;                     // while registered
  physics_detail::ColliderRecord* record_ = nullptr;  // owned by world_
};

// A box around `center` (object coordinates) of `size` along the object's axes.
class BoxCollider : public Collider {
 public:
  SW_COMPONENT(BoxCollider)
  ColliderShape Shape() const override { return ColliderShape::Box; }

  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);
  // World units along the object's local axes before scale; each component ≥ 0.
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size);

  void Reflect(FieldVisitor& v) override {
    Collider::Reflect(v);
    v("center", center_);
    v("size", size_);
  }

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

// A ball around `center` (object coordinates).
class SphereCollider : public Collider {
 public:
  SW_COMPONENT(SphereCollider)
  ColliderShape Shape() const override { return ColliderShape::Sphere; }

  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);
  // World units before scale; ≥ 0. Typical 0.5.
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  void Reflect(FieldVisitor& v) override {
    Collider::Reflect(v);
    v("center", center_);
    v("radius", radius_);
  }

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
};

}  // namespace sw
