// The physics step of a flying plane: one rigid body whose shape is the compound of 100 box
// parts in a part tree, planar locks and interpolation as the game sets them, above a ground.
// The game's budget for a whole step of a 100-part plane, its per-part forces included, is
// 50 µs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sw {
namespace {

constexpr int kParts = 100;
constexpr float kDt = 0.02f;  // s

struct PlaneScene {
  Scene* scene = nullptr;
  Rigidbody* body = nullptr;
  std::vector<SceneObject*> parts;

  // parts hang in chains of five below the root, each 0.5 m further along x (a deep tree, as
  // assembled planes are); the ground lies `groundDepth` below the plane.
  explicit PlaneScene(float groundDepth) {
    Engine::Get().Reset();
    scene = &Engine::Get().ActiveScene();
    SceneObject* ground = scene->CreateObject("Ground");
    ground->GetTransform().SetPosition(Vec3(0, -groundDepth, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(1000, 1, 20));
    SceneObject* root = scene->CreateObject("Plane");
    root->GetTransform().SetPosition(Vec3(0, 1, 0));
    SceneObject* parent = root;
    for (int i = 0; i < kParts; ++i) {
      if (i % 5 == 0) parent = root;
      SceneObject* part = scene->CreateObject("Part" + std::to_string(i), &parent->GetTransform());
      part->GetTransform().SetLocalPosition(
          Vec3(0.5f, 0.1f * static_cast<float>(i % 3), 0.2f * static_cast<float>(i / 5 - 10)));
      part->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f, 0.1f, 0.2f));
      parts.push_back(part);
      parent = part;
    }
    body = root->AddComponent<Rigidbody>();
    body->SetMass(20);
    body->SetCenterOfMass(Vec3(1.2f, 0.1f, 0));
    body->SetInertiaTensor(Vec3(2, 3, 4));
    body->SetInertiaTensorRotation(Quat(1, 0, 0, 0));
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationY);
    body->SetUseGravity(false);  // it stays where it is measured
    body->SetVelocity(Vec3(10, 0, 0));
    World().SyncTransforms();
  }
  ~PlaneScene() { Engine::Get().Reset(); }
  PhysicsWorld& World() { return scene->GetSystem<PhysicsWorld>(); }
  // Puts the plane back so that it flies over the same ground in every iteration.
  void Reset() {
    body->GetTransform().SetPositionAndRotation(Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    body->SetVelocity(Vec3(10, 0, 0));
    body->SetAngularVelocity(Vec3(0));
  }
};

// The step alone: sync, one Bullet step, pose write-back, contact reading.
void BM_StepFlyingPlane(benchmark::State& state) {
  PlaneScene s(50);
  int n = 0;
  for (auto _ : state) {
    s.World().FixedStep(*s.scene, kDt);
    if (++n % 200 == 0) s.Reset();
  }
  state.counters["colliders"] = static_cast<double>(s.body->ShapeColliders().size());
}
BENCHMARK(BM_StepFlyingPlane)->Unit(benchmark::kMicrosecond);

// The step with one force at a point per part, as the flight model adds them.
void BM_StepFlyingPlaneWithPartForces(benchmark::State& state) {
  PlaneScene s(50);
  int n = 0;
  for (auto _ : state) {
    for (SceneObject* part : s.parts) {
      const Vec3 at = part->GetTransform().Position();
      const Vec3 v = s.body->GetPointVelocity(at);
      s.body->AddForceAtPosition(-0.01f * v, at);
    }
    s.World().FixedStep(*s.scene, kDt);
    if (++n % 200 == 0) s.Reset();
  }
}
BENCHMARK(BM_StepFlyingPlaneWithPartForces)->Unit(benchmark::kMicrosecond);

// The step while parts scrape along the ground (contacts read and delivered every step).
void BM_StepPlaneOnGround(benchmark::State& state) {
  PlaneScene s(0.55f);
  s.body->SetUseGravity(true);
  int n = 0;
  for (auto _ : state) {
    s.World().FixedStep(*s.scene, kDt);
    if (++n % 200 == 0) s.Reset();
  }
}
BENCHMARK(BM_StepPlaneOnGround)->Unit(benchmark::kMicrosecond);

// The step when one part moves relative to the body every step (a rudder turning).
void BM_StepWithMovingPart(benchmark::State& state) {
  PlaneScene s(50);
  int n = 0;
  SceneObject* rudder = s.parts.back();
  for (auto _ : state) {
    rudder->GetTransform().SetLocalRotation(QuatFromZ(static_cast<float>(n % 30)));
    s.World().FixedStep(*s.scene, kDt);
    if (++n % 200 == 0) s.Reset();
  }
}
BENCHMARK(BM_StepWithMovingPart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
