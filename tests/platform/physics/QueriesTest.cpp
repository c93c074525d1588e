// Scene queries: rays (nearest and all), sphere sweeps and box and sphere overlaps, with layer
// masks, triggers and texture coordinates on mesh colliders.
#include <algorithm>
#include <memory>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace sw {
namespace {

// Runs the static Physics queries against small scenes and compares the names, distances and
// texture coordinates that come back. Most tests start with Row, whose layer names must exist
// before a mask is built from them, then change an object or a query setting and ask again. The
// two Names overloads turn results into plain strings: ray and sweep hits keep the order they were
// returned in, while overlap results are sorted first.
class QueriesTest : public PhysicsTest {
 protected:
  // Three 1 m boxes on the x axis at x = 5, 10, 15, on layers 0, 8 and 9.
  void Row() {
    Physics::SetLayerName(8, "Parts");
    Physics::SetLayerName(9, "Scenery");
    for (int i = 0; i < 3; ++i) {
      SceneObject* o = Object("Box" + std::to_string(i), Vec3(5.0f * (i + 1), 0, 0));
      Box(o);
      // Box1 goes to layer 8 and Box2 to layer 9; Box0 stays on layer 0.
      if (i > 0) o->SetLayer(7 + i);
    }
  }
  // The order is left alone, so comparing these lists also checks that hits come nearest first.
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.Object() ? h.Object()->Name() : "?");
    return out;
  }
  // Sorted by name, so the tests do not depend on the order in which an overlap lists its
  // colliders.
  static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (auto* c : colliders) out.push_back(c->Object().Name());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(QueriesTest, RayFindsTheNearestHitWithPointNormalAndDistance) {
  Row();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(2, 0, 0), hit));  // direction need not be unit
  EXPECT_EQ(hit.Object()->Name(), "Box0");
  // The near face is at 5 - 0.5 = 4.5. The distance is in metres and not in lengths of the
  // direction vector, which would give 2.25 here.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
  EXPECT_FALSE(hit.rigidbody);
  // A box has no triangles to number, so the index is -1.
  EXPECT_EQ(hit.triangleIndex, -1);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 4.4f));  // too short
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(-1, 0, 0)));       // nothing behind
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0)));              // no direction
}

TEST_F(QueriesTest, LayerMasksChooseWhatRaysHit) {
  Row();
  struct Case {
    const char* what;
    std::uint32_t mask;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"everything", Physics::kAllLayers, {"Box0", "Box1", "Box2"}},
      {"parts only", LayerMask::GetMask({"Parts"}), {"Box1"}},
      {"all but parts", ~LayerMask::GetMask({"Parts"}).value, {"Box0", "Box2"}},
      {"parts and scenery", LayerMask::GetMask({"Parts", "Scenery"}), {"Box1", "Box2"}},
      {"nothing", 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), Physics::kInfinity, c.mask)), c.expected)
        << c.what;
    RaycastHit hit;
    // The single-hit query must agree with the list: it hits exactly when the list is not empty,
    // and then returns its first entry.
    const bool any = Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit, Physics::kInfinity, c.mask);
    EXPECT_EQ(any, !c.expected.empty()) << c.what;
    if (any) {
      EXPECT_EQ(hit.Object()->Name(), c.expected.front()) << c.what;
    }
  }
}

TEST_F(QueriesTest, DefaultMaskSkipsIgnoreRaycastAndTriggersFollowTheFlag) {
  Row();
  scene->Find("Box0")->SetLayer(Physics::kIgnoreRaycastLayer);
  scene->Find("Box1")->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // Box0 is left out by the default mask, while Box1 is still found although it is a trigger.
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0))), (std::vector<std::string>{"Box1", "Box2"}));
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), Physics::kInfinity,
                                      Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Box2"}));
  // The global flag decides only for queries that do not say how to treat triggers; the explicit
  // Collide below still finds Box1.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0))), (std::vector<std::string>{"Box2"}));
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), Physics::kInfinity,
                                      Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide)),
            (std::vector<std::string>{"Box1", "Box2"}));
}

TEST_F(QueriesTest, RaysFindCollidersOfBodiesAndStartingInsideMissesThatCollider) {
  SceneObject* root = Object("Plane", Vec3(0, 0, 0));
  Box(Object("Nose", Vec3(3, 0, 0), root));
  Box(Object("Body", Vec3(0), root), Vec3(2, 1, 1));
  // Added to the parent after the children have their boxes, so the body has to take in colliders
  // that already exist below it.
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  // From inside the body along +x: the body is not hit, the nose is, and it tells its body.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit));
  EXPECT_EQ(hit.Object()->Name(), "Nose");
  EXPECT_EQ(hit.rigidbody.Get(), rb);
  // The nose is centred at 3 and is 1 m wide, so its near face is at 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(QueriesTest, QueriesSeeObjectsMovedByHandSinceTheLastStep) {
  Row();
  // Lets the world take in the row where it stands. No step follows the move below, so the query
  // itself has to notice the new position.
  Steps(1);
  scene->Find("Box0")->GetTransform().SetPosition(Vec3(0, 10, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit));
  EXPECT_EQ(hit.Object()->Name(), "Box1");
  ASSERT_TRUE(Physics::Raycast(Vec3(-5, 10, 0), Vec3(1, 0, 0), hit));
  EXPECT_EQ(hit.Object()->Name(), "Box0");
}

// A 2 × 2 quad in the x-y plane facing +z (towards a ray cast along −z), with uvs from its
// corners: (0, 0) at (−1, −1) to (1, 1) at (1, 1).
std::shared_ptr<Mesh> Quad() {
  auto m = std::make_shared<Mesh>();
  m->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Both triangles run counter-clockwise seen from +z, which makes that side the front. They share
  // the diagonal from (-1, -1) to (1, 1): the first lies below it and the second above.
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

TEST_F(QueriesTest, MeshHitsGiveTheTriangleAndItsTextureCoordinate) {
  SceneObject* panel = Object("Panel", Vec3(10, 0, 0));
  panel->GetTransform().SetLocalScale(Vec3(2, 1, 1));  // 4 wide, 2 high
  panel->GetTransform().SetRotation(QuatFromEuler(Vec3(0, 0, 0)));
  auto* mc = panel->AddComponent<MeshCollider>();
  mc->SetSharedMesh(Quad());
  struct Case {
    Vec3 at;  // where the ray crosses the panel's plane
    int triangle;
    Vec2 uv;
  };
  // With the panel 4 wide and 2 high, u is (dx + 2) / 4 and v is (y + 1) / 2, dx being the offset
  // from x = 10. For dx = 1 and y = -0.5 that is 0.75 and 0.25. No point lies on the shared
  // diagonal, where either triangle could be the answer.
  const Case cases[] = {
      {{10 + 1.0f, -0.5f, 0}, 0, {0.75f, 0.25f}},  // lower right: the first triangle
      {{10 - 1.0f, 0.5f, 0}, 1, {0.25f, 0.75f}},   // upper left: the second
      {{10 + 1.9f, 0.9f, 0}, 0, {0.975f, 0.95f}},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.at + Vec3(0, 0, 5), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.collider.Get(), mc);
    EXPECT_EQ(hit.triangleIndex, c.triangle);
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
    EXPECT_NEAR(hit.normal.z, 1, 1e-4f);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
  }
  // From behind: the back face is not hit unless asked for.
  EXPECT_FALSE(Physics::Raycast(Vec3(11, 0, -5), Vec3(0, 0, 1)));
  Physics::SetQueriesHitBackfaces(true);
  RaycastHit back;
  ASSERT_TRUE(Physics::Raycast(Vec3(11, 0, -5), Vec3(0, 0, 1), back));
  // The panel's front still faces +z, but a back face reports its normal turned towards the side
  // the ray came from.
  EXPECT_NEAR(back.normal.z, -1, 1e-4f);
  // Rotated half a turn about y the panel faces −z: hit from there, mirrored uvs.
  panel->GetTransform().SetRotation(QuatFromEuler(Vec3(0, 180, 0)));
  // Switched off again, so the next hit can only be on the front face.
  Physics::SetQueriesHitBackfaces(false);
  RaycastHit turned;
  ASSERT_TRUE(Physics::Raycast(Vec3(11, -0.5f, -5), Vec3(0, 0, 1), turned));
  // The ray crosses 1 m to the +x side of the centre, which after the half turn is 1 m to the
  // panel's own -x side: u = (-1 + 2) / 4 = 0.25. Height is unaffected, so v = (-0.5 + 1) / 2 =
  // 0.25.
  EXPECT_NEAR(turned.textureCoord.x, 0.25f, 1e-4f);
  EXPECT_NEAR(turned.textureCoord.y, 0.25f, 1e-4f);
}

TEST_F(QueriesTest, MeshColliderUnderABodyIsHitWhereTheBodyIs) {
  SceneObject* root = Object("Plane", Vec3(0));
  SceneObject* skin = Object("Skin", Vec3(0, 0, 1), root);
  skin->AddComponent<MeshCollider>()->SetSharedMesh(Quad());
  auto* rb = root->AddComponent<Rigidbody>();
  // Without gravity the body moves along x alone: 10 steps of 0.02 s at 5 m/s make 1 m.
  rb->SetUseGravity(false);
  rb->SetVelocity(Vec3(5, 0, 0));
  Steps(10);  // now 1 m along x
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(1.5f, 0, 5), Vec3(0, 0, -1), hit));
  EXPECT_EQ(hit.Object(), skin);
  EXPECT_EQ(hit.rigidbody.Get(), rb);
  // The skin is now centred at x = 1 and z = 1. The ray passes 0.5 m right of that centre, so u =
  // (0.5 + 1) / 2 = 0.75, and it travels 5 - 1 = 4 m.
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
}

TEST_F(QueriesTest, MeshLookupSuppliesNamedMeshes) {
  MeshCollider::SetMeshLookup([](const SceneObject&, std::string_view name) -> std::shared_ptr<const Mesh> {
    return name == "Quad" ? Quad() : nullptr;
  });
  SceneObject* panel = Object("Panel");
  auto* mc = panel->AddComponent<MeshCollider>();
  // As a scene file would set it.
  struct SetName : FieldVisitor {
    void Visit(const char* name, void* field, const FieldType&) override {
      if (std::string(name) == "mesh") *static_cast<std::string*>(field) = "Quad";
    }
  } set;
  mc->Reflect(set);
  // The name was written straight into the field without a setter; switching the collider off and
  // on gives it the occasion to look the mesh up.
  mc->SetEnabled(false);
  mc->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, 5), Vec3(0, 0, -1)));
  // The lookup is static and would otherwise stay in place for later tests.
  MeshCollider::SetMeshLookup(nullptr);
}

TEST_F(QueriesTest, MeshCollidersRefuseBrokenMeshes) {
  auto bad = Quad();
  // Breaks the mesh in two ways: the quad has only vertices 0 to 3, and seven indices do not make
  // whole triangles.
  bad->indices.push_back(7);
  auto* mc = Object("Panel")->AddComponent<MeshCollider>();
  EXPECT_THROW(mc->SetSharedMesh(bad), MeshError);
}

TEST_F(QueriesTest, SphereCastsFindWhatARayWouldMiss) {
  Row();
  RaycastHit hit;
  // 0.8 m above the row a ray misses; a sphere of radius 0.5 touches the tops.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 0.8f, 0), Vec3(1, 0, 0)));
  // The centre passes 0.3 m above the tops, within the 0.5 m radius. It first touches the edge at
  // x = 4.5 when it is sqrt(0.25 - 0.09) = 0.4 m short of it, so after about 4.1 m.
  ASSERT_TRUE(Physics::SphereCast(Vec3(0, 0.8f, 0), 0.5f, Vec3(1, 0, 0), hit));
  EXPECT_EQ(hit.Object()->Name(), "Box0");
  EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
  EXPECT_GT(hit.distance, 4.0f);
  EXPECT_LT(hit.distance, 5.0f);
  EXPECT_EQ(Names(Physics::SphereCastAll(Vec3(0, 0.8f, 0), 0.5f, Vec3(1, 0, 0))),
            (std::vector<std::string>{"Box0", "Box1", "Box2"}));
  // By the same sum Box1 is touched after about 9.1 m and Box2 only after 14.1 m, beyond the limit
  // of 12.
  EXPECT_EQ(Names(Physics::SphereCastAll(Vec3(0, 0.8f, 0), 0.5f, Vec3(1, 0, 0), 12)),
            (std::vector<std::string>{"Box0", "Box1"}));
}

TEST_F(QueriesTest, BoxOverlapFindsTouchingCollidersOnce) {
  Row();
  SceneObject* root = Object("Plane", Vec3(10, 2, 0));
  // The wings cover x from 9 to 10 and from 10 to 11, so a small box at x = 10 reaches both. They
  // start at y = 1.5, out of reach of the queries along the row.
  Box(Object("WingA", Vec3(-0.5f, 0, 0), root));
  Box(Object("WingB", Vec3(0.5f, 0, 0), root));
  root->AddComponent<Rigidbody>()->SetIsKinematic(true);
  struct Case {
    const char* what;
    Vec3 center, half;
    Quat rotation;
    std::uint32_t mask;
    std::vector<std::string> expected;
  };
  const Quat none(1, 0, 0, 0);
  // Sizes are half extents. Between the boxes, 7.5 ± 1 stops short of the faces at 5.5 and 9.5,
  // while 7.5 ± 2.2 spans 5.3 to 9.7 and reaches both. Turned by 90 degrees, the same bar stands
  // upright and covers only 7.4 to 7.6.
  const Case cases[] = {
      {"around the middle box", {10, 0, 0}, {0.6f, 0.6f, 0.6f}, none, Physics::kAllLayers, {"Box1"}},
      {"spanning the row", {10, 0, 0}, {6, 0.1f, 0.1f}, none, Physics::kAllLayers, {"Box0", "Box1", "Box2"}},
      {"between boxes", {7.5f, 0, 0}, {1, 1, 1}, none, Physics::kAllLayers, {}},
      {"turned into reach",
       {7.5f, 0, 0},
       {2.2f, 0.1f, 0.1f},
       QuatFromZ(0),
       Physics::kAllLayers,
       {"Box0", "Box1"}},
      {"turned away", {7.5f, 0, 0}, {2.2f, 0.1f, 0.1f}, QuatFromZ(90), Physics::kAllLayers, {}},
      {"both wings of a body", {10, 2, 0}, {0.2f, 0.2f, 0.2f}, none, Physics::kAllLayers, {"WingA", "WingB"}},
      {"masked", {10, 0, 0}, {6, 0.1f, 0.1f}, none, LayerMask::GetMask({"Scenery"}), {"Box2"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(Physics::OverlapBox(c.center, c.half, c.rotation, c.mask)), c.expected) << c.what;
  // The box top is at 0.5: this sphere reaches down to 0.4 and touches it, the next only to 0.6.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(15, 0.9f, 0), 0.5f)), (std::vector<std::string>{"Box2"}));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(15, 1.1f, 0), 0.5f)), (std::vector<std::string>{}));
}

TEST_F(QueriesTest, DisabledCollidersAreInvisible) {
  Row();
  // Two ways to take a collider out: disabling the component, or deactivating the whole object.
  scene->Find("Box0")->GetComponent<BoxCollider>()->SetEnabled(false);
  scene->Find("Box1")->SetActive(false);
  EXPECT_EQ(Names(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0))), (std::vector<std::string>{"Box2"}));
}

}  // namespace
}  // namespace sw
