// Contacts: read from Bullet's manifolds after a step, compared with the pairs that touched in
// the step before, and delivered to components once Bullet is done.
#include <tuple>

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

namespace {

// m: solid points this far apart still count as touching (Bullet keeps points up to its
// breaking threshold, 0.02, before it drops them). Points the solver pushed on always count.
constexpr float kContactOffset = 0.01f;

Motion MotionOf(const ColliderRecord& c) {
  if (c.childIndex >= 0 && c.body) return c.body->tag.motion;
  return c.tag.motion;
}

template <class Call>
void CallComponents(const Handle<SceneObject>& target, Call&& call) {
  SceneObject* o = target.Get();
  if (!o) return;
  const std::size_t n = o->Components().size();
  for (std::size_t i = 0; i < n; ++i) {
    // A call may destroy the object outright; components added meanwhile wait for the next step.
    o = target.Get();
    if (!o || i >= o->Components().size()) return;
    Component* c = o->Components()[i].get();
    if (c->IsBeingDestroyed() || !c->IsActiveAndEnabled()) continue;
    call(*c);
  }
}

}  // namespace

bool ContactTracker::Key::operator<(const Key& o) const {
  return a != o.a ? a < o.a : b < o.b;
}

ContactTracker::Side ContactTracker::SideOf(const ColliderRecord& c) {
  Side s;
  s.collider = Handle<Collider>(c.collider);
  s.object = Handle<SceneObject>(&c.collider->Object());
  if (c.body) {
    s.body = Handle<Rigidbody>(c.body->rb);
    if (c.body->object != &c.collider->Object()) s.bodyObject = Handle<SceneObject>(c.body->object);
  }
  return s;
}

ContactTracker::Event& ContactTracker::NewEvent(Kind kind, const Pair& pair) {
  if (eventCount_ == events_.size()) events_.emplace_back();
  Event& e = events_[eventCount_++];
  e.kind = kind;
  e.a = pair.a;
  e.b = pair.b;
  const auto view = [](Collision& v, const Side& own, const Side& other) {
    v.collider = other.collider;
    v.rigidbody = other.body;
    v.gameObject = other.object;
    v.thisCollider = own.collider;
    v.contacts.clear();
    v.impulse = Vec3(0);
    v.relativeVelocity = Vec3(0);
  };
  view(e.forA, e.a, e.b);
  view(e.forB, e.b, e.a);
  return e;
}

void ContactTracker::Fill(Event& e, const Touch& t) {
  const Vec3 va = t.a->body ? t.a->body->approachVelocity : Vec3(0);
  const Vec3 vb = t.b->body ? t.b->body->approachVelocity : Vec3(0);
  e.forA.relativeVelocity = vb - va;
  e.forB.relativeVelocity = va - vb;
  for (std::size_t i = 0; i < t.pointCount; ++i) {
    const PointData& p = points_[t.firstPoint + i];
    e.forA.contacts.push_back({p.point, p.normalToA, p.separation, p.impulse, e.a.collider, e.b.collider});
    e.forB.contacts.push_back({p.point, -p.normalToA, p.separation, p.impulse, e.b.collider, e.a.collider});
    e.forA.impulse += p.impulse * p.normalToA;
  }
  e.forB.impulse = -e.forA.impulse;
}

void ContactTracker::Collect(btCollisionDispatcher& dispatcher, std::uint64_t step) {
  touches_.clear();
  touchIndex_.clear();
  points_.clear();
  eventCount_ = 0;
  // Points of a pair may come from several manifolds (one per child pair of a compound): gather
  // them per touch first, then lay them out contiguously.
  struct RawPoint {
    std::size_t touch;
    PointData data;
  };
  static thread_local std::vector<RawPoint> raw;
  raw.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& pt = manifold->getContactPoint(j);
      ColliderRecord* c0 = WorldImpl::Resolve(o0, pt.m_index0);
      ColliderRecord* c1 = WorldImpl::Resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      const float distance = pt.getDistance();
      if (trigger ? distance > 0 : (distance > kContactOffset && pt.getAppliedImpulse() <= 0)) continue;
      if (trigger ? !c0->body && !c1->body
                  : MotionOf(*c0) != Motion::Dynamic && MotionOf(*c1) != Motion::Dynamic)
        continue;
      const bool swap = c1->order < c0->order;
      ColliderRecord* a = swap ? c1 : c0;
      ColliderRecord* b = swap ? c0 : c1;
      const Key key{a->order, b->order};
      auto [it, inserted] = touchIndex_.try_emplace(key, touches_.size());
      if (inserted) touches_.push_back({key, a, b, trigger});
      if (trigger) continue;
      // Bullet's normal points from body 1 to body 0: the way body 0 is pushed.
      const Vec3 n = ToVec3(pt.m_normalWorldOnB);
      raw.push_back({it->second,
                     {ToVec3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), swap ? -n : n,
                      distance, pt.getAppliedImpulse()}});
    }
  }
  // Counting sort of the points by touch.
  for (const auto& r : raw) ++touches_[r.touch].pointCount;
  std::size_t next = 0;
  for (auto& t : touches_) {
    t.firstPoint = next;
    next += t.pointCount;
    t.pointCount = 0;
  }
  points_.resize(next);
  for (const auto& r : raw) {
    Touch& t = touches_[r.touch];
    points_[t.firstPoint + t.pointCount++] = r.data;
  }

  // Pairs that touched before but not now: exits.
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (touchIndex_.count(it->first)) {
      ++it;
      continue;
    }
    NewEvent(it->second.trigger ? Kind::TriggerExit : Kind::CollisionExit, it->second);
    it = pairs_.erase(it);
  }
  for (const Touch& t : touches_) {
    auto [it, inserted] = pairs_.try_emplace(t.key);
    Pair& p = it->second;
    if (!inserted && p.trigger != t.trigger) {
      NewEvent(p.trigger ? Kind::TriggerExit : Kind::CollisionExit,
               p);  // a collider became (or stopped being) a trigger
      inserted = true;
    }
    p.a = SideOf(*t.a);
    p.b = SideOf(*t.b);
    p.trigger = t.trigger;
    p.seen = step;
    if (t.trigger) {
      if (inserted) NewEvent(Kind::TriggerEnter, p);
    } else {
      Fill(NewEvent(inserted ? Kind::CollisionEnter : Kind::CollisionStay, p), t);
    }
  }
}

void ContactTracker::Deliver() {
  const auto deliver = [](Kind kind, const Side& own, const Collision& view, const Side& other) {
    const auto call = [&](Component& c) {
      switch (kind) {
        case Kind::CollisionEnter:
          c.OnCollisionEnter(view);
          break;
        case Kind::CollisionStay:
          c.OnCollisionStay(view);
          break;
        case Kind::CollisionExit:
          c.OnCollisionExit(view);
          break;
        case Kind::TriggerEnter:
        case Kind::TriggerExit:
          // The other collider may be gone (destroyed at once by an earlier call): then nobody hears.
          if (Collider* o = other.collider.Get()) {
            if (kind == Kind::TriggerEnter) {
              c.OnTriggerEnter(*o);
            } else {
              c.OnTriggerExit(*o);
            }
          }
          break;
      }
    };
    CallComponents(own.object, call);
    if (own.bodyObject.Id() != ObjectId{}) CallComponents(own.bodyObject, call);
  };
  // Events stay in place while they are delivered: no step (and so no Collect) can run inside.
  const std::size_t n = eventCount_;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      const Event& e = events_[i];
      const bool trigger = e.kind == Kind::TriggerEnter || e.kind == Kind::TriggerExit;
      if (trigger != (pass == 1)) continue;
      deliver(e.kind, e.a, e.forA, e.b);
      deliver(e.kind, e.b, e.forB, e.a);
    }
  }
  eventCount_ = 0;
}

}  // namespace sw::physics_detail
