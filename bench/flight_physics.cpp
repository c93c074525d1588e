// Flight physics of planes built from the test part templates (tests/data), each beside its
// floor, what the machine needs at the least for the same work:
//   - BM_FlightForces/N: PlaneRootPhysics' force computation and break check of one step for a
//     plane of N parts (target: 20 ns a part; no heap allocation in a step without breaks);
//     floor BM_FloorForceLoop/N, the same forces over flat arrays of parts already placed;
//   - BM_WholeStep100: a whole frame of one physics step of a 100-part plane in flight: forces,
//     the part components and Bullet (target: 2x its floor); floor BM_FloorBulletInFlight100
//     (Bullet alone stepping the same compound body, no ground near) plus BM_FloorForceLoop/100;
//   - BM_SimFly100Parts60s: what `skywright-sim fly` does for 60 s of game time with a 100-part
//     plane: build, launch, 3000 steps; floor BM_FloorBulletFly60s, the same 3000 steps of Bullet.
// Counters: s_per_part (printed with its SI prefix, e.g. 25n), allocations_per_step, x_real_time.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BareBullet.h"
#include "flight/ActivePlaneManager.h"
#include "flight/PlaneRootPhysics.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/PlaneRecords.h"

namespace sw {
namespace {

std::string Id(int n) {
  std::string tail = std::to_string(n);
  return "00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail;
}

PlanePartData Part(const std::string& templateName, int id, int parent, Vector2Serializable position) {
  PlanePartData p;
  p.TemplateName = templateName;
  p.Cost = 10;
  p.PartID = Id(id);
  p.AreaCrossSectionX = 0.05f;
  p.AreaCrossSectionY = 0.2f;
  p.SurfaceArea = 0.5f;
  p.WeightPerArea = 0.2f;
  p.Durability = 100;
  p.Strength = 1e9f;  // nothing breaks: steady steps
  p.ImpactStrength = 1e9f;
  p.LocalPosition = position;
  p.ParentID = parent > 0 ? Id(parent) : "";
  return p;
}

// A plane of `count` parts: a body root and chains of five below it (body, wing, rudder on that
// wing, wing, thruster), each part sits 0.3 along x from its parent, chains fanned out in y.
PlaneTreeJsonFormat PlaneOfParts(int count) {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts.push_back(Part("FlightBody", 1, 0, {}));
  plane.StructuralParts.push_back(StructuralPartData{Id(1)});
  int parent = 1;
  for (int id = 2; id <= count; ++id) {
    const int slot = (id - 2) % 5;
    if (slot == 0) parent = 1;
    const int chain = (id - 2) / 5;
    const Vector2Serializable position =
        slot == 0 ? Vector2Serializable(0.1f, 0.05f * static_cast<float>(chain % 20) - 0.5f)
                  : Vector2Serializable(0.3f, 0.01f);
    static const char* kTemplates[] = {"FlightBody", "FlightWing", "FlightRudder", "FlightWing",
                                       "FlightThruster"};
    PlanePartData p = Part(kTemplates[slot], id, parent, position);
    if (slot == 1 || slot == 3) {
      p.AreaCrossSectionY = 0.4f;
      plane.LiftParts.push_back(LiftPartData{Id(id), 1.5f, 0.8f, 0.1f, {0.02f, 0}});
    } else if (slot == 2) {
      p.UIAxisName = "VerticalStick1";
      plane.RudderParts.push_back(RudderPartData{Id(id), 8});
    } else if (slot == 4) {
      p.UIAxisName = "HorizontalStick2";
      plane.ThrustParts.push_back(ThrustPartData{Id(id), 2, {-0.2f, 0}, 1e6f, 40});
    } else {
      plane.StructuralParts.push_back(StructuralPartData{Id(id)});
    }
    plane.PlaneParts.push_back(p);
    parent = id;
  }
  plane.PlanePresentationData.PlaneName = "Bench";
  return plane;
}

// A headless scene in fixed-step mode with the test templates as resources.
void FreshScene() {
  static const bool once = [] {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(std::string(SW_RESOURCE_DIR) + "/../tests/data");
    return true;
  }();
  (void)once;
  Engine::Get().Reset();
  Engine::Get().SetFixedStepMode(true);
  VirtualAxes::Reset();
  VirtualAxes::Set("HorizontalStick2", 0.5f);
  VirtualAxes::Set("VerticalStick1", 0.25f);
}

// Builds the plane as skywright-sim fly does, launches it and lets it fly a few steps.
PlaneRootPhysics& LaunchedPlane(int count, int warmupSteps) {
  FreshScene();
  SceneObject* root =
      PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(PlaneOfParts(count), "bench");
  ActivePlaneManager& manager = ActivePlaneManager::Instance();
  manager.SetActivePlane(root);
  Engine::Get().Frame(0);
  manager.SimulatePhysics(true, Vec2(15, 2), root, true);
  for (int i = 0; i < warmupSteps; ++i) Engine::Get().Frame(0);
  return *root->GetComponent<PlaneRootPhysics>();
}

void BM_FlightForces(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PlaneRootPhysics& physics = LaunchedPlane(count, 5);
  Transform& root = physics.GetTransform();
  const Vec3 at = root.LocalPosition();
  long allocations = 0;
  for (auto _ : state) {
    root.SetLocalPosition(at);  // as after a physics step: the plane has moved
    const long before = bench::Allocations();
    physics.ApplyFlightForces();
    allocations += bench::Allocations() - before;
  }
  if (physics.planeParts.size() != static_cast<std::size_t>(count)) state.SkipWithError("a part broke off");
  state.counters["s_per_part"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_step"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  Engine::Get().Reset();
}
BENCHMARK(BM_FlightForces)->Arg(10)->Arg(100)->Arg(1000);

void BM_WholeStep100(benchmark::State& state) {
  PlaneRootPhysics& physics = LaunchedPlane(100, 5);
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    Engine::Get().Frame(0);
    allocations += bench::Allocations() - before;
  }
  if (physics.planeParts.size() != 100) state.SkipWithError("a part broke off");
  state.counters["allocations_per_step"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  Engine::Get().Reset();
}
BENCHMARK(BM_WholeStep100)->Unit(benchmark::kMicrosecond);

void BM_SimFly100Parts60s(benchmark::State& state) {
  constexpr int kSteps = 3000;  // 60 s at 0.02 s
  for (auto _ : state) {
    PlaneRootPhysics& physics = LaunchedPlane(100, kSteps);
    benchmark::DoNotOptimize(physics.LastStep().position);
  }
  state.counters["x_real_time"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Engine::Get().Reset();
}
BENCHMARK(BM_SimFly100Parts60s)->Unit(benchmark::kMillisecond);

// ---------------- floors ----------------

// The plane's own compound body for bare Bullet: every box collider in its subtree, placed
// relative to the centre of mass the game gave the body.
struct BodyOfPlane {
  std::vector<bench::BareBox> boxes;
  float mass = 0;
  btVector3 inertia{0, 0, 0};
};
BodyOfPlane BodyOf(PlaneRootPhysics& physics) {
  BodyOfPlane out;
  SceneObject& root = physics.Object();
  const Mat4 toRoot = glm::inverse(root.GetTransform().LocalToWorldMatrix());
  const PlaneMassProperties& m = physics.MassProperties();
  for (BoxCollider* box : root.GetComponentsInChildren<BoxCollider>()) {
    const Mat4 rel = toRoot * box->Object().GetTransform().LocalToWorldMatrix();
    const Vec3 at = Vec3(rel * Vec4(box->Center(), 1)) - m.centerOfMass;
    const Vec3 scale(glm::length(Vec3(rel[0])), glm::length(Vec3(rel[1])), glm::length(Vec3(rel[2])));
    const Vec3 half = box->Size() * scale * 0.5f;
    btTransform pose(btQuaternion(btVector3(0, 0, 1), std::atan2(rel[0].y, rel[0].x)),
                     btVector3(at.x, at.y, at.z));
    out.boxes.push_back({btVector3(half.x, half.y, half.z), pose});
  }
  out.mass = m.mass;
  out.inertia = btVector3(m.inertia.x, m.inertia.y, m.inertia.z);
  return out;
}

// Bullet alone stepping the 100-part plane's compound body in flight, far from any ground.
void BM_FloorBulletInFlight100(benchmark::State& state) {
  const BodyOfPlane plane = BodyOf(LaunchedPlane(100, 0));
  Engine::Get().Reset();
  bench::BareFlight flight(plane.boxes, plane.mass, plane.inertia, btVector3(15, 2, 0));
  int n = 0;
  for (auto _ : state) {
    flight.Step(btVector3(1, 2, 0), 0.01f, 0.02f);
    if (++n % 200 == 0) {  // back to the start, so that it never falls far
      flight.Body().setWorldTransform(btTransform::getIdentity());
      flight.Body().setLinearVelocity(btVector3(15, 2, 0));
      flight.Body().setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  state.counters["boxes"] = static_cast<double>(plane.boxes.size());
}
BENCHMARK(BM_FloorBulletInFlight100)->Unit(benchmark::kMicrosecond);

// The per-part forces and nothing else: parts already placed in the body's frame in flat arrays,
// each turned by the body's rotation, its relative wind from the body's motion, drag for every
// part, lift and induced drag for the wings, thrust for the thrusters, torques summed and the
// load compared with the strength. The mix of the benchmark plane: per five parts a body, two
// wings, a rudder and a thruster.
struct BarePart {
  Vec2 origin, axisX, dragCenter;
  float areaX, areaY, strength;
  int kind;  // 0 body, 1 wing, 2 rudder, 3 thruster
};
void BM_FloorForceLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<BarePart> parts;
  for (int i = 0; i < count; ++i) {
    const float f = static_cast<float>(i);
    parts.push_back({Vec2(0.3f * static_cast<float>(i % 5), 0.05f * f),
                     Vec2(std::cos(0.01f * f), std::sin(0.01f * f)), Vec2(0.02f, 0), 0.05f,
                     i % 5 == 1 || i % 5 == 3 ? 0.4f : 0.2f, 1e9f, std::array{0, 1, 2, 1, 3}[i % 5]});
  }
  std::vector<Vec2> forceSums(parts.size(), Vec2(0));
  const Vec2 velocity(15, 2);
  const Vec2 com(0.4f, 0.1f);
  float angle = 0.1f;
  for (auto _ : state) {
    angle += 1e-4f;
    const Vec2 turn(std::cos(angle), std::sin(angle));
    const float spin = 0.2f;
    Vec2 total(0);
    float torque = 0;
    bool broke = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const BarePart& p = parts[i];
      const auto rotate = [&](Vec2 v) {
        return Vec2(turn.x * v.x - turn.y * v.y, turn.y * v.x + turn.x * v.y);
      };
      const Vec2 arm = rotate(p.origin - com);
      const Vec2 x = rotate(p.axisX);
      const Vec2 y(-x.y, x.x);
      const Vec2 wind = -(velocity + spin * Vec2(-arm.y, arm.x));
      Vec2 load = aero::DragForce(wind, x, y, p.areaX, p.areaY, 1000);
      torque += (arm.x + x.x * p.dragCenter.x) * load.y - (arm.y + x.y * p.dragCenter.x) * load.x;
      if (p.kind == 1) {
        const aero::WingForces w = aero::LiftAndInducedDrag(wind, x, 0.1f, 2, p.areaY, 2.5f, 1000);
        load += w.lift + w.inducedDrag;
        torque += arm.x * (w.lift.y + w.inducedDrag.y) - arm.y * (w.lift.x + w.inducedDrag.x);
      } else if (p.kind == 3) {
        const Vec2 thrust = x * 20.0f;
        load += thrust;
        torque += arm.x * thrust.y - arm.y * thrust.x;
      }
      total += load;
      forceSums[i] = load;
      broke |= glm::dot(load, load) >= p.strength * p.strength;
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(torque);
    benchmark::DoNotOptimize(broke);
    benchmark::ClobberMemory();
  }
  state.counters["s_per_part"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorForceLoop)->Arg(10)->Arg(100)->Arg(1000);

// Bullet alone flying the same body for the same 3000 steps, set-up included.
void BM_FloorBulletFly60s(benchmark::State& state) {
  const BodyOfPlane plane = BodyOf(LaunchedPlane(100, 0));
  Engine::Get().Reset();
  for (auto _ : state) {
    bench::BareFlight flight(plane.boxes, plane.mass, plane.inertia, btVector3(15, 2, 0));
    for (int i = 0; i < 3000; ++i) flight.Step(btVector3(1, 2, 0), 0.01f, 0.02f);
    benchmark::DoNotOptimize(flight.Body().getWorldTransform().getOrigin());
  }
  state.counters["x_real_time"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloorBulletFly60s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
