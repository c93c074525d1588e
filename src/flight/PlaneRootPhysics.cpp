/*
 * Turns the parts under a flight root into flat tables linked by index, sets the rigid body up
 * from them, and answers queries on them afterwards. SetUp runs once, from Awake or from an
 * earlier Simulate, and calls Gather before the mass sums because those take their parts from
 * cold_. An index into entries_ also fits cold_ and exertedForces_, while an entry's kindIndex
 * leads to its wing, thruster or rudder record. A part that leaves keeps its entry and only loses
 * inBody, so stored indexes stay valid. A shared registry of handles lets other code find the
 * roots that exist.
 */
#include "flight/PlaneRootPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>

#include "flight/PlaneRootPhysicsGuards.h"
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

// Every flight root that exists now.
std::vector<Handle<PlaneRootPhysics>>& Registry() {
  // Built on the first call, so its use does not depend on the order in which static objects of
  // different source files are initialized.
  static std::vector<Handle<PlaneRootPhysics>> roots;
  return roots;
}

using flight_detail::Finite;
using flight_detail::FiniteNonNegative;

}  // namespace

// ---------------- set-up ----------------

void PlaneRootPhysics::Awake() {
  if (!setUp_) SetUp();
}

void PlaneRootPhysics::SetUp() {
  // Set before the work starts, so a call that came back through Simulate during set-up would not
  // gather and register a second time.
  setUp_ = true;
  Registry().push_back(Handle<PlaneRootPhysics>(this));
  SceneObject& root = Object();
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body) body = root.AddComponent<Rigidbody>();
  rb = Handle<Rigidbody>(body);
  body->SetInterpolation(RigidbodyInterpolation::Interpolate);
  body->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationY);

  Gather();

  std::vector<PlanePart*> parts;
  parts.reserve(cold_.size());
  // The root's own part, when it has one, is among these, so its mass counts too.
  for (const Cold& c : cold_)
    if (PlanePart* part = c.part.Get()) parts.push_back(part);
  massProperties_ = PlaneMassProperties::Compute(root, parts);
  body->SetMass(massProperties_.mass);
  body->SetCenterOfMass(massProperties_.centerOfMass);
  body->SetInertiaTensor(massProperties_.inertia);
  // Identity: the moments were summed about the root's own axes, so they need no further turn.
  body->SetInertiaTensorRotation(Quat(1, 0, 0, 0));
  body->SetIsKinematic(true);

  // Sources already blowing when this root appears are entered here, each as its own sender.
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
        // The root is exempt because SetUp has already made sure that it carries a body.
        if (&o != &root && o.GetComponent<Rigidbody>()) return false;  // another body
        PlanePart* part = o.GetComponent<PlanePart>();
        // An object without a part gets no entry, but the walk goes on below it, so parts may hang
        // under plain holder objects.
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
          // Climbs to the nearest gathered part. For root part 0, a plain holder and a wing under
          // it, the holder is not in the map, so the wing gets parentIndex 0 with directChild
          // false. If the root has no part, the climb stops there and parentIndex stays -1.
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
          // Taken before the push below, so the current size is the index the new record will get.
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
          // Must come before the next line, which copies the centre into the thruster's record.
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
        // Entered before the walk reaches the children, whose climb looks for this object.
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
    // An explicit connection wins; the hierarchy is searched only when there is none.
    if (!wing) wing = rudder->Object().GetComponentInParent<LiftPart>();
    if (!wing || &wing->Object() == &rudder->Object()) continue;
    const auto it = indexOf.find(&wing->Object());
    // The wing found may lie outside this body, or not be gathered as a wing; the rudder then
    // stays unlinked.
    if (it == indexOf.end() || !entries_[static_cast<std::size_t>(it->second)].isWing) continue;
    // Two hops, from object to entry and from entry to wing record. With a plain root at 0, wings
    // at 1 and 2 and a first rudder under entry 2, kindIndex is 1 and wings_[1].rudderIndex
    // becomes 0.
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
  // Dead handles go first, so the copy holds no null. The pointers are good only while their roots
  // live; callers should not keep them.
  std::erase_if(roots, [](const Handle<PlaneRootPhysics>& h) { return !h; });
  std::vector<PlaneRootPhysics*> out;
  out.reserve(roots.size());
  for (const auto& h : roots) out.push_back(h.Get());
  return out;
}

// ---------------- motion ----------------

void PlaneRootPhysics::Simulate(bool simulate, Vec2 velocity) {
  // A launch may come before Awake; the body must have its mass before it turns dynamic.
  if (!setUp_) SetUp();
  Rigidbody* body = rb.Get();
  if (!body) return;
  if (simulate) {
    body->SetIsKinematic(false);
    // Each component is guarded by itself, so a bad x does not discard a good y.
    const Vec2 v(Finite(velocity.x), Finite(velocity.y));
    body->SetVelocity(Vec3(v, 0));
  } else {
    // The velocity argument is ignored on this path.
    body->SetIsKinematic(true);
  }
}

bool PlaneRootPhysics::IsSimulating() const {
  const Rigidbody* body = rb.Get();
  return body && !body->IsKinematic();
}

// ---------------- reading ----------------

int PlaneRootPhysics::IndexOf(const SceneObject& part) const {
  // A linear scan that also finds parts which have left, since their entries remain; callers must
  // check inBody themselves.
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
  // Points into the live table, so a later step changes what the caller sees; copy the record to
  // keep it.
  return &entries_[static_cast<std::size_t>(i)].forces;
}

bool PlaneRootPhysics::Contributes(const SceneObject& part) const {
  const int i = IndexOf(part);
  // Asks where the part hangs now instead of relying on the inBody flag alone.
  return i >= 0 && StillAttached(static_cast<std::size_t>(i));
}

PlaneRootPhysics::PartState PlaneRootPhysics::GatheredPart(std::size_t index) const {
  const Entry& e = entries_.at(index);
  // Without the steps test, brokeAtStep 0 would equal steps 0 and parts would count as
  // contributing before any step. A part torn off in step 40 is out of the body but still counts
  // while steps is 40, and no longer at 41.
  const bool contributed = lastStep_.steps > 0 && (e.inBody || cold_[index].brokeAtStep == lastStep_.steps);
  return PartState{cold_[index].part, e.inBody, contributed, &e.forces};
}

}  // namespace sw
