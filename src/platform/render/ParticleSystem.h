#pragma once
// CPU particles: exhaust, smoke, sparks, repair glitter, speed streaks.
//
// While playing, a system emits `rateOverTime` particles per second and its bursts at their
// times within each `duration`-long cycle (cycles repeat when looping; otherwise emission ends
// after one). Every particle starts at the emitter's shape with startSpeed along the shape's
// direction, startSize and startColor, lives startLifetime seconds, falls with gravityModifier
// times the world's gravity, is pushed by ParticleForceField components and slowed by drag.
// Its colour is multiplied by colorOverLifetime and its size goes linearly to
// endSizeMultiplier × start size at the end of its life.
//
// Local simulation keeps particles in the emitter's own space (they move with it, like a
// thruster's exhaust cone); world simulation leaves them where they were emitted (smoke).
// The system steps in Update by the frame's game time; Simulate() steps it by hand.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/EffectGeometry.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"

namespace sw {

class Scene;

// A value picked uniformly in [min, max] for each particle. Files: a number or [min, max].
struct MinMax {
  float min = 0;
  float max = 0;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
  bool operator==(const MinMax&) const = default;
};

template <>
struct JsonAdapter<MinMax> {
  static Json ToJson(const MinMax& m);
  static void FromJson(const Json& j, MinMax& m, const std::string& path);
};

enum class SimulationSpace {
  Local = 0,
  World = 1,
};

enum class EmitterShape {
  Cone = 0,    // from a disc of shapeRadius in the x-y plane, spreading up to shapeAngle off +z
  Sphere = 1,  // from the surface of a sphere of shapeRadius, straight outwards
};

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
  SW_RECORD(time, count)
};

struct Particle {
  Vec3 position{0};  // in the simulation space
  Vec3 velocity{0};  // world units per second, in the simulation space
  Color startColor;
  float startSize = 1;
  float lifetime = 1;  // seconds
  float age = 0;       // seconds
  float LifeFraction() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
 public:
  SW_COMPONENT(ParticleSystem)

  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  MinMax startLifetime{1.5f};  // seconds
  MinMax startSpeed{3};        // world units per second
  MinMax startSize{0.3f};      // world units
  Color startColor{1, 1, 1, 1};
  Gradient colorOverLifetime;  // empty: no change
  float endSizeMultiplier = 1;
  float gravityModifier = 0;  // times the world's gravity, 9.81 downwards
  float drag = 0;             // fraction of speed lost per second, 0..
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  EmitterShape shape = EmitterShape::Cone;
  float shapeAngle = 25;     // degrees, cone only
  float shapeRadius = 0.1f;  // world units
  bool useForceFields = true;
  int randomSeed = 0;                  // 0: a different sequence for every system
  std::shared_ptr<Material> material;  // none: "Unlit" with the "Particle" spot, blended

  void Reflect(FieldVisitor& v) override;

  void Awake() override;
  void Update() override;

  // Starts emitting from the beginning of a cycle (particles already alive stay).
  void Play();
  // Stops emitting; with `clear` the particles vanish at once, otherwise they live out.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not (up to maxParticles).
  void Emit(int count);
  // Steps the system by `seconds` of its own time.
  void Simulate(float seconds);

  bool IsEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  std::size_t ParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Seconds into the current cycle.
  float CycleTime() const { return cycleTime_; }

  // A particle's place in world space.
  Vec3 WorldPosition(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // Adds a camera-facing square per particle (world space) to `out`.
  void BuildGeometry(const Vec3& cameraRight, const Vec3& cameraUp, EffectGeometry& out) const;

 private:
  void EmitOne();
  void EmitOver(float from, float to);  // bursts in [from, to) of the cycle
  float Pick(const MinMax& range);
  void SeedIfNeeded();
  std::mt19937& Rng();

  std::vector<Particle> particles_;
  // The seed is taken when the system first plays or simulates (so every system keeps its seed
  // whatever the others do), the generator made from it only when it first emits: a plane
  // carries hundreds of systems that never do, and the generator's 5 KB state costs more to set
  // up than the rest of the component.
  std::uint32_t seed_ = 0;
  bool seeded_ = false;
  std::optional<std::mt19937> rng_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float rateAccumulator_ = 0;  // fractional particles owed by rateOverTime
};

// Pushes particles of every system that uses force fields while they are within `radius` of
// its object: `gravity` towards the centre (negative: away) plus a constant `force`.
class ParticleForceField : public Component {
 public:
  SW_COMPONENT(ParticleForceField)

  float radius = 5;   // world units
  float gravity = 0;  // world units per second², towards the centre
  Vec3 force{0};      // world units per second², world axes
  void Reflect(FieldVisitor& v) override;

  // The acceleration at a world point (zero outside the radius).
  Vec3 AccelerationAt(const Vec3& world) const;
  void OnEnable() override;

  // Every field that has been enabled and still exists (of any scene; some may be switched off
  // now): particle systems look here every step instead of searching their scene.
  static std::vector<Handle<ParticleForceField>>& Known();
};

}  // namespace sw
