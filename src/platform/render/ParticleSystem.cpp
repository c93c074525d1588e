/*
 * Keeps a list of live particles, steps them on the CPU and turns them into billboards. Simulate
 * moves, ages and removes the old particles first, then walks the emission cycle and adds new ones
 * through Emit and EmitOne, so a new particle first moves on the next step. All random picks of a
 * system come from one generator, whose seed is fixed once. Force fields enter themselves in a
 * list shared by all systems, which Simulate prunes and reads.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace sw {

SW_REGISTER_COMPONENT(ParticleSystem)
SW_REGISTER_COMPONENT(ParticleForceField)

namespace {
constexpr float kGravity = 9.81f;  // world units per second², downwards (−y)
constexpr float kTwoPi = 6.283185307179586f;
std::uint32_t g_seedCounter = 0x5eed;
}  // namespace

// A range with equal ends is written as a bare number: 3 to 3 becomes 3, and 1 to 2 becomes [1,
// 2].
Json JsonAdapter<MinMax>::ToJson(const MinMax& m) {
  if (m.min == m.max) return ToJsonValue(m.min);
  return Json::array({ToJsonValue(m.min), ToJsonValue(m.max)});
}

void JsonAdapter<MinMax>::FromJson(const Json& j, MinMax& m, const std::string& path) {
  if (j.is_number()) {
    float v = 0;
    FromJsonValue(j, v, path);
    m = MinMax(v);
    return;
  }
  if (!j.is_array() || j.size() != 2) record_detail::WrongType(path, "a number or [min, max]", j);
  FromJsonValue(j[0], m.min, path + "[0]");
  FromJsonValue(j[1], m.max, path + "[1]");
  if (m.max < m.min) throw RecordError("'" + path + "': max is below min");
}

void ParticleSystem::Reflect(FieldVisitor& v) {
  v("duration", duration);
  v("looping", looping);
  v("playOnAwake", playOnAwake);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSize", startSize);
  v("startColor", startColor);
  v("colorOverLifetime", colorOverLifetime);
  v("endSizeMultiplier", endSizeMultiplier);
  v("gravityModifier", gravityModifier);
  v("drag", drag);
  v("simulationSpace", simulationSpace);
  v("maxParticles", maxParticles);
  v("rateOverTime", rateOverTime);
  v("bursts", bursts);
  v("shape", shape);
  v("shapeAngle", shapeAngle);
  v("shapeRadius", shapeRadius);
  v("useForceFields", useForceFields);
  v("randomSeed", randomSeed);
  v("material", material);
}

// The seed is fixed on the first call, so changing randomSeed afterwards has no effect.
void ParticleSystem::SeedIfNeeded() {
  if (seeded_) return;
  seed_ = randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) : g_seedCounter++;
  seeded_ = true;
}

std::mt19937& ParticleSystem::Rng() {
  if (!rng_) rng_.emplace(seed_);
  return *rng_;
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  // A background scene is seen by no one: its particles are not worth their time.
  if (const Scene* scene = GetScene(); scene && scene->IsBackground()) return;
  Simulate(Time::DeltaTime());
}

void ParticleSystem::Play() {
  SeedIfNeeded();
  emitting_ = true;
  cycleTime_ = 0;
  rateAccumulator_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

// A range without width draws nothing, so a constant setting does not advance the generator.
float ParticleSystem::Pick(const MinMax& range) {
  if (range.max <= range.min) return range.min;
  return std::uniform_real_distribution<float>(range.min, range.max)(Rng());
}

void ParticleSystem::Emit(int count) {
  SeedIfNeeded();
  for (int i = 0; i < count; ++i) EmitOne();
}

// The order of the draws is part of the result: reordering them changes what a given randomSeed
// produces.
void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Vec3 position(0), direction(0, 0, 1);
  if (shape == EmitterShape::Sphere) {
    const float z = unit(Rng()) * 2 - 1;
    const float phi = unit(Rng()) * kTwoPi;
    // A uniform z with a uniform angle covers the sphere evenly. For z = 0.6 the ring's radius r
    // is 0.8; the max keeps rounding from giving the root a negative number.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    direction = Vec3(r * std::cos(phi), r * std::sin(phi), z);
    position = direction * shapeRadius;
  } else {
    // The further out on the disc, the more the direction leans out, up to the cone's angle.
    const float s = std::sqrt(unit(Rng()));
    const float phi = unit(Rng()) * kTwoPi;
    // A draw of 0.25 gives s = 0.5: half the radius, and 12.5 degrees of lean for a shapeAngle of
    // 25. Without the root, particles would crowd the disc's centre.
    const float tilt = std::clamp(shapeAngle, 0.0f, 90.0f) * kDegToRad * s;
    const Vec3 radial(std::cos(phi), std::sin(phi), 0);
    position = radial * (shapeRadius * s);
    direction = radial * std::sin(tilt) + Vec3(0, 0, std::cos(tilt));
  }
  Particle p;
  const float speed = Pick(startSpeed);
  if (simulationSpace == SimulationSpace::World) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(position);
    p.velocity = t.TransformDirection(direction) * speed;
  } else {
    p.position = position;
    p.velocity = direction * speed;
  }
  p.startColor = startColor;
  p.startSize = Pick(startSize);
  // The floor keeps the lifetime above zero, since LifeFraction divides by it.
  p.lifetime = std::max(Pick(startLifetime), 1e-4f);
  particles_.push_back(p);
}

// The end is excluded so that a burst on the border of two steps fires once: at 0.5 it belongs to
// 0.5..1, not to 0..0.5.
void ParticleSystem::EmitOver(float from, float to) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0)) return;
  SeedIfNeeded();

  // 1. Particles alive before this step move and age.
  const Transform& t = GetTransform();
  const bool local = simulationSpace == SimulationSpace::Local;
  Vec3 gravity(0, -kGravity * gravityModifier, 0);
  // Local particles keep their velocity in the emitter's axes, so the world's downward pull is
  // turned into them.
  if (local) gravity = t.InverseTransformDirection(gravity);
  // The fields that push this system's particles: the known ones of its scene that are on now
  // (kept in a list as they are enabled, so that no step searches the scene for them).
  auto& known = ParticleForceField::Known();
  // Must come before the handles are dereferenced below: fields that no longer exist drop out
  // here, for every system.
  std::erase_if(known, [](const Handle<ParticleForceField>& h) { return !h; });
  const Scene* scene = GetScene();
  const auto pushes = [&](const ParticleForceField& f) {
    return useForceFields && scene && f.GetScene() == scene && f.IsActiveAndEnabled();
  };
  // Asked once per step, so that without an active field no particle pays for the world transform
  // and the inner loop.
  const bool pushed = std::any_of(known.begin(), known.end(), [&](const auto& h) { return pushes(*h); });
  // With drag 2 and a step of 0.1, 0.8 of the velocity is kept. The clamp stops a long step from
  // reversing the motion.
  const float keep = std::max(0.0f, 1 - drag * seconds);
  for (Particle& p : particles_) {
    p.age += seconds;
    Vec3 accel = gravity;
    if (pushed) {
      const Vec3 world = local ? t.TransformPoint(p.position) : p.position;
      Vec3 push(0);
      for (const auto& h : known)
        if (pushes(*h)) push += h->AccelerationAt(world);
      accel += local ? t.InverseTransformDirection(push) : push;
    }
    p.velocity = (p.velocity + accel * seconds) * keep;
    p.position += p.velocity * seconds;
  }
  // Done before emission, so the dead free their places under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  // 2. New particles for this step of the cycle.
  if (!emitting_) return;
  float from = cycleTime_;
  float remaining = seconds;
  // Splits the step where a cycle ends. With duration 5, a step of 0.3 from 4.9 covers 4.9..5 and
  // then, when looping, 0..0.2, so bursts at the start fire again.
  while (remaining > 0 && emitting_) {
    const float span = std::max(duration, 1e-3f);
    const float to = std::min(from + remaining, span);
    const float stepped = to - from;
    // The fraction carries over between steps: at 10 per second and steps of 0.016, each adds
    // 0.16, the seventh reaches 1.12, emits one particle and leaves 0.12.
    rateAccumulator_ += rateOverTime * stepped;
    const int due = static_cast<int>(rateAccumulator_);
    rateAccumulator_ -= static_cast<float>(due);
    Emit(due);
    EmitOver(from, to);
    remaining -= stepped;
    if (to >= span) {
      if (looping) {
        from = 0;
      } else {
        emitting_ = false;
        from = span;
      }
    } else {
      from = to;
    }
    if (stepped <= 0) break;  // nothing left that float steps can cover
  }
  cycleTime_ = from;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::Local ? GetTransform().TransformPoint(p.position) : p.position;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const Vec4 c = p.startColor.ToVec4() * colorOverLifetime.Evaluate(p.LifeFraction()).ToVec4();
  return Color::FromVec4(c);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  // Start size 0.3 with a multiplier of 3 gives 0.6 at half of life.
  return p.startSize * (1 + (endSizeMultiplier - 1) * std::clamp(p.LifeFraction(), 0.0f, 1.0f));
}

void ParticleSystem::BuildGeometry(const Vec3& cameraRight, const Vec3& cameraUp, EffectGeometry& out) const {
  for (const Particle& p : particles_)
    AppendBillboard(WorldPosition(p), SizeOf(p), ColorOf(p).ToVec4(), cameraRight, cameraUp, out);
}

void ParticleForceField::Reflect(FieldVisitor& v) {
  v("radius", radius);
  v("gravity", gravity);
  v("force", force);
}

// Enabling again must not add a second entry, or the field would push twice. Disabling leaves the
// entry in place; Simulate tests whether the field is on.
void ParticleForceField::OnEnable() {
  auto& known = Known();
  const Handle<ParticleForceField> self(this);
  if (std::find(known.begin(), known.end(), self) == known.end()) known.push_back(self);
}

std::vector<Handle<ParticleForceField>>& ParticleForceField::Known() {
  static std::vector<Handle<ParticleForceField>> fields;
  return fields;
}

Vec3 ParticleForceField::AccelerationAt(const Vec3& world) const {
  const Vec3 toCentre = GetTransform().Position() - world;
  if (glm::dot(toCentre, toCentre) > radius * radius) return Vec3(0);
  // The pull has the same strength at any distance within the radius.
  return force + SafeNormalize(toCentre) * gravity;
}

}  // namespace sw
