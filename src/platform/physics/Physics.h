#pragma once
// Rigid-body physics as the game sees it: the layer settings, force modes, and scene queries
// (rays, sphere sweeps, box and sphere overlaps) against the active scene's physics world.
// Every call here works on Engine::Get().ActiveScene(); PhysicsWorld has the same queries for a
// given scene.
//
// Queries see the scene as it is at the call: colliders and bodies moved by hand since the last
// physics step are brought up to date first. They never hit colliders that are disabled or on
// inactive objects. A ray or sweep that starts inside a collider does not hit that collider.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"

namespace sw {

class Collider;
class Rigidbody;
class SceneObject;

// How AddForce and its kin treat their argument.
enum class ForceMode {
  Force,           // N, spread over the step: Δv = F·dt / m
  Acceleration,    // m/s², spread over the step, mass ignored: Δv = a·dt
  Impulse,         // N·s, at once: Δv = J / m
  VelocityChange,  // m/s, at once, mass ignored
};

// Whether a query may hit trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::QueriesHitTriggers() says
  Ignore,
  Collide,
};

struct RaycastHit {
  Vec3 point{0};       // world position of the hit on the collider's surface
  Vec3 normal{0};      // unit surface normal there, facing the ray
  float distance = 0;  // along the ray (for sweeps: how far the sphere travelled) to the hit
  Handle<Collider> collider;
  Handle<Rigidbody> rigidbody;  // the collider's body; none for a static collider
  // Mesh colliders only (-1 and zeros otherwise): the triangle hit (index into Mesh::indices / 3),
  // the hit's barycentric weights of its three corners, and the texture coordinate they give.
  int triangleIndex = -1;
  Vec3 barycentricCoordinate{0};
  Vec2 textureCoord{0};

  // The collider's object; nullptr once it is gone.
  SceneObject* Object() const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kDefaultLayer = 0;
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr std::uint32_t kAllLayers = ~0u;
  // Every layer but "Ignore Raycast": what rays and sweeps hit unless told otherwise.
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

  // ---- layers ----
  // Names layer 0..31 (names are unique: the name moves from a layer that had it). Built in: 0
  // "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  static void SetLayerName(int layer, std::string name);
  // Whether colliders on layers a and b pass through each other (and never report contacts).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  // The layers that `layer` collides with.
  static LayerMask GetLayerCollisionMask(int layer);
  // Back to the built-in names and a matrix where every layer collides with every layer (tests).
  static void ResetLayers();

  // Whether queries hit triggers when they pass QueryTriggerInteraction::UseGlobal (default true).
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // Whether rays hit the back faces of mesh colliders (default false).
  static bool QueriesHitBackfaces();
  static void SetQueriesHitBackfaces(bool hit);

  // ---- the active scene's world ----
  // m/s², (0, -9.81, 0) by default.
  static Vec3 Gravity();
  static void SetGravity(const Vec3& gravity);
  // Brings the physics world up to date with transforms moved by hand (queries do it themselves).
  static void SyncTransforms();

  // ---- queries ----
  // `direction` need not be unit length (a zero direction hits nothing); `maxDistance` is in
  // world units along it.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      LayerMask layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // One hit per collider (its nearest), nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
      LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere of `radius` swept from `origin` along `direction`.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      const Vec3& origin, float radius, const Vec3& direction, float maxDistance = kInfinity,
      LayerMask layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the box (half extents along its own axes) or sphere, each once.
  // The pointers are valid during the caller's call only; keep handles for longer.
  static std::vector<Collider*> OverlapBox(
      const Vec3& center, const Vec3& halfExtents, const Quat& orientation = Quat(1, 0, 0, 0),
      LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(
      const Vec3& center, float radius, LayerMask layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace sw
