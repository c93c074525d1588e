#include "flight/PlaneRootPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>

#include "flight/WindSource.h"
#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/ThrustPart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace sw {

SW_REGISTER_COMPONENT(PlaneRootPhysics)

namespace {

std::vector<Handle<PlaneRootPhysics>>& Registry() {
  static std::vector<Handle<PlaneRootPhysics>> roots;
  return roots;
}

// A world axis of a transform matrix in the plane of flight, unit length (zero if degenerate).
Vec2 AxisInPlane(const Vec4& column) {
  return SafeNormalize(Vec2(column.x, column.y));
}

// z component of the cross product: the torque of `force` applied at lever arm `arm`.
float Cross(Vec2 arm, Vec2 force) {
  return arm.x * force.y - arm.y * force.x;
}

// The component with registry id `id` among the object's components, looked for first at
// `index` (updated when it has moved); nullptr when the object no longer has it.
template <class T>
T* ComponentById(const SceneObject& object, std::uint32_t& index, ObjectId id) {
  const auto& components = object.Components();
  if (index < components.size() && components[index]->RegistryId() == id)
    return static_cast<T*>(components[index].get());
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (components[i]->RegistryId() == id) {
      index = static_cast<std::uint32_t>(i);
      return static_cast<T*>(components[i].get());
    }
  }
  return nullptr;
}

constexpr std::size_t kPrefetchAhead = 8;
// Where, within a scene object, lies its local placement (its identity is at the front): what
// the step reads of it. Measured on a live object at set-up.
std::uintptr_t placementOffset = 0;
std::uintptr_t componentsOffset = 0;  // its list of components (thrusters and rudders)
void MeasureObjectLayout(const SceneObject& o) {
  const auto base = reinterpret_cast<std::uintptr_t>(&o);
  placementOffset = reinterpret_cast<std::uintptr_t>(&o.GetTransform().LocalRotation()) - base;
  componentsOffset = reinterpret_cast<std::uintptr_t>(&o.Components()) - base;
}
void PrefetchComponents(const SceneObject* object, const void* component) {
  const auto address = reinterpret_cast<std::uintptr_t>(object);
  if (address) __builtin_prefetch(reinterpret_cast<const void*>(address + componentsOffset));
  __builtin_prefetch(component);
}
// Asks the memory for an object that was there last step. Only an address: nothing is read
// through it, so an object gone since costs nothing but the fetch.
void Prefetch(const SceneObject* object) {
  const auto address = reinterpret_cast<std::uintptr_t>(object);
  if (!address) return;
  __builtin_prefetch(reinterpret_cast<const void*>(address));
  __builtin_prefetch(reinterpret_cast<const void*>(address + placementOffset));
}

float Finite(float value) {
  return std::isfinite(value) ? value : 0.0f;
}
float FiniteNonNegative(float value) {
  return value > 0 && std::isfinite(value) ? value : 0.0f;
}
Vec2 Finite(Vector2Serializable v) {
  return Vec2(Finite(v.x), Finite(v.y));
}

}  // namespace

// ---------------- set-up ----------------

void PlaneRootPhysics::Awake() {
  if (!setUp_) SetUp();
}

void PlaneRootPhysics::SetUp() {
  setUp_ = true;
  Registry().push_back(Handle<PlaneRootPhysics>(this));
  SceneObject& root = Object();
  MeasureObjectLayout(root);
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body) body = root.AddComponent<Rigidbody>();
  rb = Handle<Rigidbody>(body);
  body->SetInterpolation(RigidbodyInterpolation::Interpolate);
  body->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationY);

  Gather();

  std::vector<PlanePart*> parts;
  parts.reserve(cold_.size());
  for (const Cold& c : cold_)
    if (PlanePart* part = c.part.Get()) parts.push_back(part);
  massProperties_ = PlaneMassProperties::Compute(root, parts);
  body->SetMass(massProperties_.mass);
  body->SetCenterOfMass(massProperties_.centerOfMass);
  body->SetInertiaTensor(massProperties_.inertia);
  body->SetInertiaTensorRotation(Quat(1, 0, 0, 0));
  body->SetIsKinematic(true);

  WindSource::ForEachBlowing([this](const WindSource& source) { SetWindSpeed(source.wind, &source); });
}

void PlaneRootPhysics::Gather() {
  entries_.clear();
  cold_.clear();
  wings_.clear();
  thrusters_.clear();
  rudders_.clear();
  rootIndex_ = -1;
  planeParts.clear();
  liftParts.clear();
  rudderParts.clear();
  thrustParts.clear();
  SceneObject& root = Object();
  std::unordered_map<const SceneObject*, int> indexOf;
  root.VisitSubtree(
      [&](SceneObject& o) {
        if (&o != &root && o.GetComponent<Rigidbody>()) return false;  // another body
        PlanePart* part = o.GetComponent<PlanePart>();
        if (!part) return true;
        const std::size_t index = entries_.size();
        Entry e;
        Cold c;
        e.object = Handle<SceneObject>(&o);
        c.parentObject = Handle<SceneObject>(o.Parent());
        c.part = Handle<PlanePart>(part);
        if (o.Parent()) e.siblingIndex = static_cast<std::uint32_t>(o.GetTransform().SiblingIndex());
        if (&o == &root) {
          rootIndex_ = static_cast<int>(index);
        } else {
          for (const SceneObject* above = o.Parent(); above; above = above->Parent()) {
            if (auto it = indexOf.find(above); it != indexOf.end()) {
              e.parentIndex = it->second;
              e.directChild = above == o.Parent();
              break;
            }
            if (above == &root) break;
          }
        }
        const PlanePartData& d = part->data;
        e.areaX = FiniteNonNegative(d.AreaCrossSectionX);
        e.areaY = FiniteNonNegative(d.AreaCrossSectionY);
        e.dragCenter = Finite(d.DragCenter);
        // A part has one kind component; the first found here decides.
        if (LiftPart* lift = o.GetComponent<LiftPart>()) {
          e.isWing = true;
          e.kindIndex = static_cast<int>(wings_.size());
          c.lift = Handle<LiftPart>(lift);
          Wing w;
          w.entry = index;
          w.liftCoefficientAtZero = Finite(lift->data.LiftCoefficientAtZeroAoA);
          w.inducedDenominator =
              aero::InducedDragDenominator(lift->data.WingSpan, e.areaY, lift->data.EfficiencyFactor);
          w.breakMultiplier = lift->GetBreakForceMultiplier();
          w.liftCenter = Finite(lift->data.LiftCenter);
          wings_.push_back(w);
          liftParts.push_back(c.lift);
        } else if (ThrustPart* thrust = o.GetComponent<ThrustPart>()) {
          e.isThruster = true;
          e.kindIndex = static_cast<int>(thrusters_.size());
          c.thrust = Handle<ThrustPart>(thrust);
          if (thrust->data.ThrustCenter.x == kThrustCenterUnset) thrust->GetLatestData();  // measure it now
          thrusters_.push_back(Thruster{c.thrust, 0, Finite(thrust->data.ThrustCenter)});
          thrustParts.push_back(c.thrust);
        } else if (RudderPart* rudder = o.GetComponent<RudderPart>()) {
          e.isRudder = true;
          e.kindIndex = static_cast<int>(rudders_.size());
          c.rudder = Handle<RudderPart>(rudder);
          rudders_.push_back(Rudder{index, c.rudder, 0, 0});
          rudderParts.push_back(c.rudder);
        }
        planeParts.push_back(c.part);
        indexOf[&o] = static_cast<int>(index);
        entries_.push_back(e);
        cold_.push_back(c);
        return true;
      },
      true);

  // The break map: one entry per part, its parent's entry linked. Never resized after this.
  exertedForces_.assign(entries_.size(), ExertedForce{});
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const PlanePart* part = cold_[i].part.Get();
    exertedForces_[i].Strength = part ? Finite(part->data.Strength) : 0.0f;
    const int parent = entries_[i].parentIndex;
    exertedForces_[i].Parent = parent >= 0 ? &exertedForces_[static_cast<std::size_t>(parent)] : nullptr;
  }

  // Each wing learns the rudder hanging on it (a wing carries at most one; the last one found
  // wins).
  for (std::size_t r = 0; r < rudders_.size(); ++r) {
    RudderPart* rudder = rudders_[r].rudder.Get();
    LiftPart* wing = rudder->connectedToLiftPart.Get();
    if (!wing) wing = rudder->Object().GetComponentInParent<LiftPart>();
    if (!wing || &wing->Object() == &rudder->Object()) continue;
    const auto it = indexOf.find(&wing->Object());
    if (it == indexOf.end() || !entries_[static_cast<std::size_t>(it->second)].isWing) continue;
    wings_[static_cast<std::size_t>(entries_[static_cast<std::size_t>(it->second)].kindIndex)].rudderIndex =
        static_cast<int>(r);
  }
}

void PlaneRootPhysics::OnDestroy() {
  auto& roots = Registry();
  std::erase_if(roots, [this](const Handle<PlaneRootPhysics>& h) { return !h || h.Get() == this; });
}

std::vector<PlaneRootPhysics*> PlaneRootPhysics::AllRoots() {
  auto& roots = Registry();
  std::erase_if(roots, [](const Handle<PlaneRootPhysics>& h) { return !h; });
  std::vector<PlaneRootPhysics*> out;
  out.reserve(roots.size());
  for (const auto& h : roots) out.push_back(h.Get());
  return out;
}

// ---------------- motion ----------------

void PlaneRootPhysics::Simulate(bool simulate, Vec2 velocity) {
  if (!setUp_) SetUp();
  Rigidbody* body = rb.Get();
  if (!body) return;
  if (simulate) {
    body->SetIsKinematic(false);
    const Vec2 v(Finite(velocity.x), Finite(velocity.y));
    body->SetVelocity(Vec3(v, 0));
  } else {
    body->SetIsKinematic(true);
  }
}

bool PlaneRootPhysics::IsSimulating() const {
  const Rigidbody* body = rb.Get();
  return body && !body->IsKinematic();
}

// ---------------- wind ----------------

void PlaneRootPhysics::SetWindSpeed(Vec2 wind, ObjectId sender) {
  const Vec2 w(Finite(wind.x), Finite(wind.y));
  for (auto it = windSourcesDictionary.begin(); it != windSourcesDictionary.end(); ++it) {
    if (it->first != sender) continue;
    if (glm::dot(w, w) < 1e-10f)
      windSourcesDictionary.erase(it);
    else
      it->second = w;
    return;
  }
  windSourcesDictionary.emplace_back(sender, w);
}

void PlaneRootPhysics::SetWindSpeed(Vec2 wind, const Component* sender) {
  SetWindSpeed(wind, sender ? sender->RegistryId() : ObjectId{});
}

void PlaneRootPhysics::SetWindSpeed(Vec2 wind, const SceneObject* sender) {
  SetWindSpeed(wind, sender ? sender->RegistryId() : ObjectId{});
}

void PlaneRootPhysics::RemoveWindSource(ObjectId sender) {
  std::erase_if(windSourcesDictionary, [&](const auto& entry) { return entry.first == sender; });
}

bool PlaneRootPhysics::HasWindSource(ObjectId sender) const {
  return std::any_of(windSourcesDictionary.begin(), windSourcesDictionary.end(),
                     [&](const auto& entry) { return entry.first == sender; });
}

Vec2 PlaneRootPhysics::TotalWind() const {
  Vec2 sum(0);
  for (const auto& entry : windSourcesDictionary) sum += entry.second;
  return sum;
}

// ---------------- the step ----------------

void PlaneRootPhysics::FixedUpdate() {
  if (!setUp_) return;
  if (go) {
    if (Rigidbody* body = rb.Get()) {
      body->SetIsKinematic(false);
      GetTransform().SetRotation(QuatFromZ(TestAngle));
      body->SetVelocity(Vec3(TestSpeed, 0));
      body->SetAngularVelocity(Vec3(0));
    }
    go = false;
    return;
  }
  ApplyFlightForces();
}

bool PlaneRootPhysics::StillAttached(std::size_t index) const {
  const Entry& e = entries_[index];
  if (!e.inBody) return false;
  const SceneObject* o = e.object.Get();
  if (!o || o->IsBeingDestroyed()) return false;
  if (o == &Object()) return true;
  const SceneObject* parent = o->Parent();
  if (!parent || parent->RegistryId() != cold_[index].parentObject.Id()) return false;
  return e.parentIndex < 0 || entries_[static_cast<std::size_t>(e.parentIndex)].inBody;
}

[[gnu::always_inline]] inline void PlaneRootPhysics::Place(Entry& e, const SceneObject& object) const {
  const Transform& t = object.GetTransform();
  const Entry* parent = e.parentIndex >= 0 ? &entries_[static_cast<std::size_t>(e.parentIndex)] : nullptr;
  const Quat& q = t.LocalRotation();
  const Vec3& s = t.LocalScale();
  const bool flat = std::fabs(q.x) + std::fabs(q.y) < 1e-6f && s.x == 1 && s.y == 1 && s.z == 1;
  if (flat && parent && parent->planar && e.directChild) {
    // A turn by θ about z is q = (cos θ/2, 0, 0, sin θ/2): cos θ = w² − z², sin θ = 2wz.
    const float c = q.w * q.w - q.z * q.z;
    const float sn = 2 * q.w * q.z;
    const Vec3& p = t.LocalPosition();
    e.origin = parent->origin + parent->axisX * p.x + parent->axisY * p.y;
    e.axisX = parent->axisX * c + parent->axisY * sn;
    e.axisY = parent->axisY * c - parent->axisX * sn;
    e.planar = true;
    return;
  }
  if (flat && !parent && !object.Parent()) {
    // The root of the scene's hierarchy: its local placement is its world one.
    const Vec3& p = t.LocalPosition();
    e.origin = Vec2(p.x, p.y);
    e.axisX = Vec2(q.w * q.w - q.z * q.z, 2 * q.w * q.z);
    e.axisY = Vec2(-e.axisX.y, e.axisX.x);
    e.planar = true;
    return;
  }
  // Anything else (a part under a non-part object, a tilted or scaled part): from the world
  // matrix.
  const Mat4& m = t.LocalToWorldMatrix();
  e.origin = Vec2(m[3].x, m[3].y);
  e.axisX = AxisInPlane(m[0]);
  e.axisY = AxisInPlane(m[1]);
  const auto unit = [](const Vec4& column) {
    return std::fabs(glm::dot(Vec3(column), Vec3(column)) - 1) < 1e-5f;
  };
  e.planar = std::fabs(m[0].z) < 1e-6f && std::fabs(m[1].z) < 1e-6f && unit(m[0]) && unit(m[1]) && unit(m[2]);
}

[[gnu::always_inline]] inline const SceneObject* PlaneRootPhysics::Locate(std::size_t index) {
  Entry& e = entries_[index];
  if (static_cast<int>(index) == rootIndex_) return &Object();
  // Usually the part is where it was: at its index among the children of its parent part, which
  // this step has already found (parents come first).
  const Entry* parent = e.parentIndex >= 0 ? &entries_[static_cast<std::size_t>(e.parentIndex)] : nullptr;
  if (parent && e.directChild) {
    if (!parent->live) return nullptr;  // its parent part left: so did it
    const auto& siblings = parent->live->Children();
    if (e.siblingIndex < siblings.size() && siblings[e.siblingIndex]->RegistryId() == e.object.Id()) {
      const SceneObject* o = siblings[e.siblingIndex].get();
      return o->IsBeingDestroyed() ? nullptr : o;
    }
  }
  // Otherwise look it up: it must still exist, under the same parent object as at set-up (by
  // identity, never by address), itself still ours.
  const SceneObject* o = e.object.Get();
  if (!o || o->IsBeingDestroyed()) return nullptr;
  const SceneObject* above = o->Parent();
  if (!above || above->RegistryId() != cold_[index].parentObject.Id()) return nullptr;
  if (parent && !parent->inBody) return nullptr;
  if (parent && e.directChild) e.siblingIndex = static_cast<std::uint32_t>(o->GetTransform().SiblingIndex());
  return o;
}

void PlaneRootPhysics::ApplyFlightForces() {
  Rigidbody* body = rb.Get();
  if (!body) return;
  const Vec2 wind = TotalWind();
  const Vec3 bodyVelocity3 = body->Velocity();
  const Vec2 bodyVelocity(bodyVelocity3.x, bodyVelocity3.y);
  const float spin = body->AngularVelocity().z;  // rad/s about z
  const Vec3 com3 = body->WorldCenterOfMass();
  const Vec2 com(com3.x, com3.y);

  // A point given in a part's own coordinates, relative to the centre of mass: the lever arm of a
  // force applied there, whose torque about the centre is arm × F.
  const auto lever = [&com](const Entry& e, Vec2 local) {
    return (e.origin - com) + e.axisX * local.x + e.axisY * local.y;
  };
  // The break check of one part, once its load of the step is complete: it tears off when
  // |ForceSum| ≥ min(its strength, its parent's) (compared squared; no strength holds nothing),
  // unless it is a rudder or the root. Its ForceSum is back to zero, broken or not.
  bool breaking = false;
  const auto checkLoad = [&](std::size_t i, Entry& e) {
    ExertedForce& x = exertedForces_[i];
    e.forces.forceSum = Vec2(x.ForceSum.x, x.ForceSum.y);
    if (!e.isRudder && static_cast<int>(i) != rootIndex_) {
      const float strength = x.Parent ? std::min(x.Strength, x.Parent->Strength) : x.Strength;
      if (!(strength > 0) || glm::dot(x.ForceSum, x.ForceSum) >= strength * strength) {
        e.breaking = true;
        breaking = true;
      }
    }
    x.ForceSum = Vec3(0);
  };

  Vec2 totalForce(0);
  float totalTorque = 0;
  bool someLeft = false;
  // Every part: is it still ours, where is it (parents before children), its drag and its thrust,
  // and the rudders' deflections.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Part objects and their components lie scattered in memory: ask for those of a part a few
    // parts ahead, where they were last step.
    if (i + kPrefetchAhead < count) {
      const Entry& ahead = entries_[i + kPrefetchAhead];
      Prefetch(ahead.live);
      if (ahead.isThruster)
        PrefetchComponents(ahead.live, thrusters_[static_cast<std::size_t>(ahead.kindIndex)].seen);
      if (ahead.isRudder)
        PrefetchComponents(ahead.live, rudders_[static_cast<std::size_t>(ahead.kindIndex)].seen);
    }
    Entry& e = entries_[i];
    e.live = nullptr;
    if (!e.inBody) continue;
    const SceneObject* o = Locate(i);
    if (!o) {  // torn off or detached since the last step: no longer ours
      LeaveBody(i);
      someLeft = true;
      continue;
    }
    e.live = o;
    Place(e, *o);
    PartForceRecord& f = e.forces;
    // The relative wind at the part: wind − the body's velocity there, v + ω × (p − c).
    const Vec2 arm = e.origin - com;
    e.relativeWind = wind - (bodyVelocity + spin * Vec2(-arm.y, arm.x));
    f.drag = aero::DragForce(e.relativeWind, e.axisX, e.axisY, e.areaX, e.areaY, maxForce);
    totalForce += f.drag;
    totalTorque += Cross(lever(e, e.dragCenter), f.drag);
    Vec2 load = f.drag;
    if (e.isThruster) {
      // Along the thruster's own x axis, at its thrust centre; never clamped.
      Thruster& t = thrusters_[static_cast<std::size_t>(e.kindIndex)];
      const ThrustPart* thruster = ComponentById<ThrustPart>(*e.live, t.componentIndex, t.thrust.Id());
      t.seen = thruster;
      f.thrust = thruster ? e.axisX * Finite(thruster->currentThrustForce) : Vec2(0);
      totalForce += f.thrust;
      totalTorque += Cross(lever(e, t.thrustCenter), f.thrust);
      load += f.thrust;
    } else if (e.isRudder) {
      Rudder& r = rudders_[static_cast<std::size_t>(e.kindIndex)];
      const RudderPart* rudder = ComponentById<RudderPart>(*e.live, r.componentIndex, r.rudder.Id());
      r.seen = rudder;
      r.angleOfAttackModification = rudder ? rudder->GetCurrentAngleOfAttackModification() : -0.0f;
    }
    exertedForces_[i].ForceSum += Vec3(load, 0);
    if (!e.isWing) checkLoad(i, e);
  }
  // Every wing still ours: lift and induced drag, with its rudder's deflection if the rudder is
  // still ours too.
  for (const Wing& w : wings_) {
    Entry& e = entries_[w.entry];
    if (!e.inBody) continue;
    float modification = -0.0f;  // no rudder
    if (w.rudderIndex >= 0) {
      const Rudder& r = rudders_[static_cast<std::size_t>(w.rudderIndex)];
      if (entries_[r.entry].inBody) modification = r.angleOfAttackModification;
    }
    const aero::WingForces wing =
        aero::LiftAndInducedDrag(e.relativeWind, e.axisX, w.liftCoefficientAtZero, modification, e.areaY,
                                 w.inducedDenominator, maxForce);
    PartForceRecord& f = e.forces;
    f.lift = wing.lift;
    f.inducedDrag = wing.inducedDrag;
    totalForce += wing.lift + wing.inducedDrag;
    // Flying backwards the lift acts at the mirrored lift centre.
    const Vec2 liftLever = lever(e, wing.forward ? w.liftCenter : -w.liftCenter);
    totalTorque += Cross(liftLever, wing.lift) + Cross(lever(e, e.dragCenter), wing.inducedDrag);
    exertedForces_[w.entry].ForceSum += Vec3((wing.lift + wing.inducedDrag) * w.breakMultiplier, 0);
    checkLoad(w.entry, e);
  }
  if (someLeft) ReleaseDeadParentLinks();

  body->AddForce(Vec3(totalForce, 0));
  body->AddTorque(Vec3(0, 0, totalTorque));

  const Vec3 position = Object().Parent() ? GetTransform().Position() : GetTransform().LocalPosition();
  ++lastStep_.steps;
  lastStep_.time = Time::GameTime();
  lastStep_.position = Vec2(position.x, position.y);
  lastStep_.velocity = bodyVelocity;

  if (breaking) BreakOff();
}

void PlaneRootPhysics::BreakOff() {
  // In set-up order, parents first: a part whose parent went in this pass went with it, and broke
  // on its own account when its own load was too much.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const bool broke = e.breaking;
    e.breaking = false;
    if (!e.inBody) continue;
    const bool parentLeft = e.parentIndex >= 0 && !entries_[static_cast<std::size_t>(e.parentIndex)].inBody;
    if (!broke) {
      if (parentLeft) LeaveBody(i);
      continue;
    }
    // Overloaded in the same step as its parent, it breaks too: it takes its own damage and tears
    // off the piece its parent took away.
    LeaveBody(i);
    cold_[i].brokeAtStep = lastStep_.steps;
    if (PlanePart* part = cold_[i].part.Get()) {
      try {
        part->DoDamage(BreakDamage);  // destroys it: it tears off with its subtree
      } catch (const std::exception& error) {
        Log::Error("Part " + part->data.PartID + " tore off but could not be destroyed: " + error.what());
      }
    }
  }
  ReleaseDeadParentLinks();
}

void PlaneRootPhysics::LeaveBody(std::size_t index) {
  Entry& e = entries_[index];
  if (!e.inBody) return;
  e.inBody = false;
  exertedForces_[index].ForceSum = Vec3(0);
  const Cold& c = cold_[index];
  std::erase(planeParts, c.part);
  if (e.isWing) std::erase(liftParts, c.lift);
  if (e.isRudder) std::erase(rudderParts, c.rudder);
  if (e.isThruster) std::erase(thrustParts, c.thrust);
}

void PlaneRootPhysics::ReleaseDeadParentLinks() {
  for (ExertedForce& f : exertedForces_) {
    if (!f.Parent) continue;
    const auto parent = static_cast<std::size_t>(f.Parent - exertedForces_.data());
    if (!entries_[parent].inBody) f.Parent = nullptr;
  }
}

// ---------------- collisions ----------------

void PlaneRootPhysics::OnCollisionEnter(const Collision& collision) {
  if (collision.contacts.empty()) return;
  const ContactPoint& first = collision.contacts.front();
  Collider* own = first.thisCollider.Get();
  if (!own) own = collision.thisCollider.Get();
  if (!own) return;
  PlanePart* part = own->Object().GetComponent<PlanePart>();
  if (!part) return;
  const float dt = Time::FixedDeltaTime();
  const float force = dt > 0 ? glm::length(collision.impulse) / dt : 0.0f;
  part->TryCollisionDamage(force, first.point);
  if (glm::length(collision.relativeVelocity) >= 1.5f) part->CollidedEvent.Invoke(first.point);
}

// ---------------- reading ----------------

int PlaneRootPhysics::IndexOf(const SceneObject& part) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].object.Get() == &part) return static_cast<int>(i);
  return -1;
}

const ExertedForce* PlaneRootPhysics::FindExertedForce(const SceneObject& part) const {
  const int i = IndexOf(part);
  if (i < 0 || !entries_[static_cast<std::size_t>(i)].inBody) return nullptr;
  return &exertedForces_[static_cast<std::size_t>(i)];
}

const PartForceRecord* PlaneRootPhysics::FindPartForces(const SceneObject& part) const {
  const int i = IndexOf(part);
  if (i < 0 || !entries_[static_cast<std::size_t>(i)].inBody) return nullptr;
  return &entries_[static_cast<std::size_t>(i)].forces;
}

bool PlaneRootPhysics::Contributes(const SceneObject& part) const {
  const int i = IndexOf(part);
  return i >= 0 && StillAttached(static_cast<std::size_t>(i));
}

PlaneRootPhysics::PartState PlaneRootPhysics::GatheredPart(std::size_t index) const {
  const Entry& e = entries_.at(index);
  const bool contributed = lastStep_.steps > 0 && (e.inBody || cold_[index].brokeAtStep == lastStep_.steps);
  return PartState{cold_[index].part, e.inBody, contributed, &e.forces};
}

}  // namespace sw
