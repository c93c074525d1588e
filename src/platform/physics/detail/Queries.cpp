// Scene queries: rays, sphere sweeps and overlaps, filtered by layer and trigger flag per
// collider (a body's Bullet object holds colliders of several layers, so the broadphase filter
// is only a first cut).
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WorldImpl.h"

namespace sw::physics_detail {

namespace {

// World units: rays and sweeps longer than this are cut (Bullet works in single precision).
constexpr float kMaxQueryDistance = 1e5f;

// Filters twice: AcceptsProxy drops whole Bullet objects before any shape is tested, then Accepts
// decides on the one collider a hit resolves to. The second test can't be left out, because a
// body's object stands for children on different layers.
struct QueryFilter {
  LayerMask mask;
  bool triggers;

  bool AcceptsProxy(const btBroadphaseProxy* proxy) const {
    const ObjectTag* tag = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!tag) return false;
    if (tag->trigger && !triggers) return false;
    // The group holds one bit per layer present. A body with children on layers 0 and 3 has group
    // 1 | 8 = 9, so a mask of 8 lets it through, and its layer 0 children are turned away later by
    // Accepts.
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask.value) != 0;
  }
  bool Accepts(const ColliderRecord* c) const {
    // The null test comes first because Resolve's result is passed in unchecked.
    return c && mask.Contains(c->layer) && (triggers || !c->trigger) && c->collider->IsActiveAndEnabled();
  }
};

// A hit as Bullet reported it, with `fraction` running from 0 at the start of the ray or sweep to
// 1 at its end. The record pointer is borrowed, so a RawHit is turned into a RaycastHit within the
// same query.
struct RawHit {
  ColliderRecord* collider;
  float fraction;
  Vec3 point;
  Vec3 normal;
  // The index Bullet gave, or -1 without shape info. MakeHit reads it as a triangle only for mesh
  // colliders.
  int triangle;
};

// p = u·a + v·b + w·c on the triangle's plane.
Vec3 Barycentric(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Solves p - a = v·e0 + w·e1 by Cramer's rule on dot products. With a = (0,0,0), b = (2,0,0), c
  // = (0,2,0) and p = (1,0.5,0), den is 16, v = 8/16 = 0.5, w = 4/16 = 0.25, which leaves u =
  // 0.25.
  const Vec3 e0 = b - a, e1 = c - a, e2 = p - a;
  const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
  const float d20 = glm::dot(e2, e0), d21 = glm::dot(e2, e1);
  const float den = d00 * d11 - d01 * d01;
  // A triangle with almost no area has no unique weights, so corner a takes everything instead of
  // a division by nearly zero.
  if (std::fabs(den) < 1e-30f) return Vec3(1, 0, 0);
  const float v = (d11 * d20 - d01 * d21) / den;
  const float w = (d00 * d21 - d01 * d20) / den;
  return Vec3(1 - v - w, v, w);
}

// `length` must be the one the query was cast with, since fractions are relative to it: 0.25 of a
// 40 unit ray is a distance of 10.
RaycastHit MakeHit(const RawHit& r, float length) {
  RaycastHit h;
  h.point = r.point;
  h.normal = r.normal;
  h.distance = r.fraction * length;
  const ColliderRecord& c = *r.collider;
  h.collider = Handle<Collider>(c.collider);
  if (c.body) h.rigidbody = Handle<Rigidbody>(c.body->rb);
  if (c.kind == ColliderShape::Mesh && r.triangle >= 0 && c.mesh && c.object &&
      static_cast<std::size_t>(r.triangle) < c.mesh->TriangleCount()) {
    h.triangleIndex = r.triangle;
    // In the collider object's frame the baked vertices and the hit share one affine map, so the
    // weights found there are the mesh's own.
    const Vec3 local = ToVec3(c.object->getWorldTransform().inverse() * ToBt(r.point));
    const auto corner = [&](int k) {
      // Three indices per triangle and three floats per vertex: corner 1 of triangle 2 reads
      // meshIndices[7], and if that is vertex 5, its x is at meshVertices[15].
      const std::size_t i =
          static_cast<std::size_t>(c.meshIndices[static_cast<std::size_t>(3 * r.triangle + k)]);
      return Vec3(c.meshVertices[3 * i], c.meshVertices[3 * i + 1], c.meshVertices[3 * i + 2]);
    };
    h.barycentricCoordinate = Barycentric(local, corner(0), corner(1), corner(2));
    if (!c.mesh->uvs.empty()) {
      // meshIndices was copied from these indices in the same order, so the weights of corners 0,
      // 1 and 2 apply to the UVs unchanged.
      const auto& idx = c.mesh->indices;
      const std::size_t t = static_cast<std::size_t>(3 * r.triangle);
      const Vec3& b = h.barycentricCoordinate;
      h.textureCoord =
          b.x * c.mesh->uvs[idx[t]] + b.y * c.mesh->uvs[idx[t + 1]] + b.z * c.mesh->uvs[idx[t + 2]];
    }
  }
  return h;
}

// Keeps the nearest hit of each collider, nearest first.
std::vector<RaycastHit> NearestPerCollider(const std::vector<RawHit>& raw, float length) {
  // Holds pointers into `raw`, which must stay untouched until the results are built. Hits A 0.6,
  // B 0.4, A 0.2 leave A 0.2 in slot 0 and B 0.4 in slot 1; on equal fractions the first one
  // reported stays.
  std::vector<const RawHit*> best;
  std::unordered_map<const ColliderRecord*, std::size_t> index;
  for (const RawHit& r : raw) {
    auto [it, inserted] = index.try_emplace(r.collider, best.size());
    if (inserted) {
      best.push_back(&r);
    } else if (r.fraction < best[it->second]->fraction) {
      best[it->second] = &r;
    }
  }
  std::stable_sort(best.begin(), best.end(),
                   [](const RawHit* a, const RawHit* b) { return a->fraction < b->fraction; });
  std::vector<RaycastHit> out;
  out.reserve(best.size());
  for (const RawHit* r : best) out.push_back(MakeHit(*r, length));
  return out;
}

// Steers Bullet through the value addSingleResult returns, which becomes the new cutoff along the
// ray. Returning the old cutoff ignores a hit or keeps the ray at full length for a complete list;
// returning the hit's own fraction shortens it, so farther objects can be skipped.
struct RayCollector : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  bool all;
  btVector3 from, to;
  std::vector<RawHit> hits;

  RayCollector(QueryFilter f, bool collectAll, const btVector3& a, const btVector3& b)
      : filter(f), all(collectAll), from(a), to(b) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = WorldImpl::Resolve(r.m_collisionObject, index);
    // The cutoff stays as it was, so a filtered collider does not hide what lies behind it.
    if (!filter.Accepts(c)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const btVector3 dir = to - from;
    // A ray that starts inside a solid leaves it through a face turned away from it: not a hit.
    if (c->kind != ColliderShape::Mesh && n.dot(dir) > 0) return m_closestHitFraction;
    if (n.dot(dir) > 0) n = -n;  // a mesh's back face, when back faces count
    // Bullet's ray result carries no position, so the point is interpolated between the stored
    // ends.
    hits.push_back(
        {c, r.m_hitFraction, ToVec3(from.lerp(to, r.m_hitFraction)), ToVec3(n.normalized()), index});
    if (all) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  bool all;
  std::vector<RawHit> hits;

  SweepCollector(QueryFilter f, bool collectAll) : filter(f), all(collectAll) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = WorldImpl::Resolve(r.m_hitCollisionObject, index);
    if (!filter.Accepts(c)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, m_hitPointLocal is already in world space here, so unlike the normal it
    // needs no transform.
    hits.push_back({c, r.m_hitFraction, ToVec3(r.m_hitPointLocal), ToVec3(n.normalized()), index});
    if (all) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Bullet reports contact points, not objects, and one pair can yield several. The search through
// `found` keeps each collider to one entry.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* probe;
  std::vector<Collider*> found;

  OverlapCollector(QueryFilter f, const btCollisionObject* p) : filter(f), probe(p) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }

  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The probe may arrive on either side of the pair. The index has to come from the same side as
    // the object, or Resolve would look up the wrong child.
    const bool first = w0->getCollisionObject() != probe;
    ColliderRecord* c = WorldImpl::Resolve(first ? w0->getCollisionObject() : w1->getCollisionObject(),
                                           first ? index0 : index1);
    if (filter.Accepts(c) && std::find(found.begin(), found.end(), c->collider) == found.end())
      found.push_back(c->collider);
    return 0;
  }
};

}  // namespace

// Syncs first, so scene changes made since the last step are seen. `all` and `nearest` are written
// only when something was hit; on false they keep their old contents.
bool WorldImpl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                        bool triggers, std::vector<RaycastHit>* all, RaycastHit* nearest) {
  Sync();
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is turned away too, along with a zero direction or
  // distance.
  if (!(len > 0) || !(maxDistance > 0) || !IsFinite(origin)) return false;
  const float length = std::min(maxDistance, kMaxQueryDistance);
  // The direction need not be a unit vector: (0,0,5) with a distance of 20 is divided by 5 and
  // ends 20 units along z.
  const btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * length);
  RayCollector cb({mask, triggers}, all != nullptr, from, to);
  if (!Physics::QueriesHitBackfaces()) cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  world_.rayTest(from, to, cb);
  if (cb.hits.empty()) return false;
  if (all) *all = NearestPerCollider(cb.hits, length);
  if (nearest) {
    const auto best = std::min_element(cb.hits.begin(), cb.hits.end(), [](const RawHit& a, const RawHit& b) {
      return a.fraction < b.fraction;
    });
    *nearest = MakeHit(*best, length);
  }
  return true;
}

bool WorldImpl::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                           LayerMask mask, bool triggers, std::vector<RaycastHit>* all, RaycastHit* nearest) {
  // A zero, negative or NaN radius becomes a plain ray, which does its own Sync and checks.
  if (!(radius > 0)) return Raycast(origin, direction, maxDistance, mask, triggers, all, nearest);
  Sync();
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0) || !IsFinite(origin)) return false;
  const float length = std::min(maxDistance, kMaxQueryDistance);
  const Vec3 end = origin + direction / len * length;
  btSphereShape sphere(radius);
  SweepCollector cb({mask, triggers}, all != nullptr);
  // Only the centre is swept, with no rotation. A hit's distance is therefore how far the centre
  // travelled, while its point lies on the surface touched.
  world_.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                         btTransform(btQuaternion::getIdentity(), ToBt(end)), cb, 0);
  // A sphere that starts overlapping a collider does not hit it (the full lists keep it at 0).
  if (!all) std::erase_if(cb.hits, [](const RawHit& h) { return h.fraction <= 0; });
  if (cb.hits.empty()) return false;
  if (all) *all = NearestPerCollider(cb.hits, length);
  if (nearest) {
    const auto best = std::min_element(cb.hits.begin(), cb.hits.end(), [](const RawHit& a, const RawHit& b) {
      return a.fraction < b.fraction;
    });
    *nearest = MakeHit(*best, length);
  }
  return true;
}

// The caller keeps ownership of the shape, and the colliders returned are plain borrowed pointers.
std::vector<Collider*> WorldImpl::Overlap(btConvexShape& shape, const btTransform& pose, LayerMask mask,
                                          bool triggers) {
  Sync();
  // A temporary object that is never added to the world; the collector recognises it by its
  // address.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCollector cb({mask, triggers}, &probe);
  world_.contactTest(&probe, cb);
  return cb.found;
}

}  // namespace sw::physics_detail
