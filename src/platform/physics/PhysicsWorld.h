#pragma once
// The physics world of one scene (on Bullet), reached by scene.GetSystem<PhysicsWorld>().
//
// Each fixed step, after every component's FixedUpdate:
//   1. Bodies and colliders catch up with the scene: shapes of changed subtrees are rebuilt,
//      transforms moved by hand teleport their bodies, kinematic moves are taken.
//   2. Accumulated forces and drag are applied; one solver step of exactly the fixed step runs.
//   3. Bodies write their poses back to their transforms.
//   4. Contacts are read and delivered: OnCollisionExit, OnCollisionEnter and OnCollisionStay,
//      then OnTriggerExit and OnTriggerEnter, each in the order the pairs were found. Components
//      may change anything from these calls (destroy, re-parent, add bodies, add forces): changes
//      take effect at the next step.
// Between steps (the frame's Update) interpolating bodies show blended poses; after drawing (its
// LateUpdate, which runs after the other systems') their true poses are put back.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

namespace sw {

namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  int Order() const override { return 100; }
  void FixedStep(Scene& scene, float dt) override;
  void Update(Scene& scene) override;
  void LateUpdate(Scene& scene) override;

  // m/s², (0, -9.81, 0) by default.
  Vec3 Gravity() const;
  void SetGravity(const Vec3& gravity);

  // Brings Bullet up to date with the scene now (shapes, teleports).
  void SyncTransforms();
  // Shows interpolating bodies as a frame ending right on a step shows them (where the last step
  // took them from) until the frame ends, however far into the next step this frame ran: what
  // is read from their transforms now is the same however the frames fell.
  void ShowPosesOnTheStep();
  // Forgets how the world came to be as it is: every contact and the broadphase's history (its
  // tree, built up by every move before; the order it finds new pairs in, and so the order the
  // solver takes their contacts in, follows it). The world goes on as if made now with its
  // objects where they are, so two worlds alike now step alike, whatever each went through
  // before. Contacts touching now are found again in the next step, without their warm start.
  void ForgetHistory();

  // The queries of Physics, against this world.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
               LayerMask layerMask, QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     LayerMask layerMask, QueryTriggerInteraction triggers);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                  LayerMask layerMask, QueryTriggerInteraction triggers);
  std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                        float maxDistance, LayerMask layerMask,
                                        QueryTriggerInteraction triggers);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                    LayerMask layerMask, QueryTriggerInteraction triggers);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                       QueryTriggerInteraction triggers);

  // For tests and tools.
  std::size_t BodyCount() const;
  std::size_t ColliderCount() const;
  std::uint64_t StepCount() const;

  physics_detail::WorldImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace sw
