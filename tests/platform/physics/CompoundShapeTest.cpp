// A body's shape: the compound of the colliders below it, its mass centre and inertia, and how
// it follows changes to the tree.
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace sw {
namespace {

class CompoundShapeTest : public PhysicsTest {
 protected:
  // A body at `at` with two box children: 2×1×1 at x = −1 and 1×1×1 at x = +2.
  Rigidbody* TwoBoxes(const Vec3& at = Vec3(0)) {
    root = Object("Root", at);
    left = Box(Object("Left", Vec3(-1, 0, 0), root), Vec3(2, 1, 1));
    right = Box(Object("Right", Vec3(2, 0, 0), root), Vec3(1, 1, 1));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    return rb;
  }
  SceneObject* root = nullptr;
  BoxCollider* left = nullptr;
  BoxCollider* right = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CompoundShapeTest, AutomaticMassCentreIsTheCentreOfVolume) {
  Rigidbody* rb = TwoBoxes();
  // Volumes 2 and 1 at x = −1 and +2: (2·(−1) + 1·2) / 3 = 0.
  ExpectNear(rb->CenterOfMass(), Vec3(0));
  right->SetSize(Vec3(2, 1, 1));  // now 2 and 2: x = 0.5
  ExpectNear(rb->CenterOfMass(), Vec3(0.5f, 0, 0));
  // Inertia about z: each box m/12·(a² + b²) plus m·d², mass split by volume (1 kg total).
  const float m = 0.5f;
  const float izz = 2 * (m / 12 * (4 + 1)) + m * 1.5f * 1.5f + m * 1.5f * 1.5f;
  EXPECT_NEAR(rb->InertiaTensor().z, izz, 1e-4f);
}

TEST_F(CompoundShapeTest, ShapeBoundsCoverEveryChildAndIgnoreTheMassCentre) {
  Rigidbody* rb = TwoBoxes(Vec3(10, 0, 0));
  rb->SetCenterOfMass(Vec3(1.25f, 0.5f, 0));
  ExpectNear(rb->CenterOfMass(), Vec3(1.25f, 0.5f, 0));
  ExpectNear(rb->WorldCenterOfMass(), Vec3(11.25f, 0.5f, 0));
  const Bounds b = rb->ShapeBounds();
  ExpectNear(b.min, Vec3(10 - 2, -0.5f, -0.5f));
  ExpectNear(b.max, Vec3(10 + 2.5f, 0.5f, 0.5f));
  EXPECT_EQ(rb->ShapeColliders().size(), 2u);
  // The body's frame stays the object's: nothing moves when the centre is set.
  Steps(3);
  ExpectNear(root->GetTransform().Position(), Vec3(10, 0, 0));
}

TEST_F(CompoundShapeTest, MassCentreIsInTheRotatedObjectsOwnCoordinates) {
  Rigidbody* rb = TwoBoxes(Vec3(1, 2, 0));
  root->GetTransform().SetRotation(QuatFromZ(90));
  rb->SetCenterOfMass(Vec3(1, 0, 0));
  // The object's x axis points along world y.
  ExpectNear(rb->WorldCenterOfMass(), Vec3(1, 3, 0));
  // Spinning about the centre of mass leaves that point still while the object's origin circles it.
  rb->SetAngularVelocity(Vec3(0, 0, 2));
  Steps(20);
  ExpectNear(rb->WorldCenterOfMass(), Vec3(1, 3, 0), 1e-4f);
  EXPECT_NEAR(glm::length(root->GetTransform().Position() - Vec3(1, 3, 0)), 1, 1e-4f);
}

TEST_F(CompoundShapeTest, ScaleOfTheObjectAndItsParentsAppliesToTheShapes) {
  SceneObject* holder = Object("Holder");
  holder->GetTransform().SetLocalScale(Vec3(2, 1, 1));
  SceneObject* body = Object("Body", Vec3(0), holder);
  body->GetTransform().SetLocalScale(Vec3(1, 3, 1));
  Box(Object("Part", Vec3(1, 0, 0), body), Vec3(1));
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  const Bounds b = rb->ShapeBounds();
  ExpectNear(b.min, Vec3(2 - 1, -1.5f, -0.5f));
  ExpectNear(b.max, Vec3(2 + 1, 1.5f, 0.5f));
  EXPECT_EQ(b, rb->ShapeColliders()[0]->GetBounds());
}

TEST_F(CompoundShapeTest, FollowsCollidersAddedMovedAndRemoved) {
  Rigidbody* rb = TwoBoxes();
  EXPECT_EQ(rb->ShapeColliders().size(), 2u);
  right->Object().GetTransform().SetLocalPosition(Vec3(4, 0, 0));
  EXPECT_NEAR(rb->ShapeBounds().max.x, 4.5f, 1e-5f);
  auto* extra = Object("Extra", Vec3(0, 3, 0), root)->AddComponent<SphereCollider>();
  EXPECT_EQ(rb->ShapeColliders().size(), 3u);
  EXPECT_NEAR(rb->ShapeBounds().max.y, 3.5f, 1e-5f);
  extra->SetEnabled(false);
  EXPECT_EQ(rb->ShapeColliders().size(), 2u);
  scene->DestroyImmediate(&right->Object());
  EXPECT_EQ(rb->ShapeColliders().size(), 1u);
  EXPECT_NEAR(rb->ShapeBounds().max.x, 0, 1e-5f);
  // Triggers and mesh colliders never join the compound.
  Object("Zone", Vec3(0), root)->AddComponent<SphereCollider>()->SetIsTrigger(true);
  Object("Mesh", Vec3(0), root)->AddComponent<MeshCollider>();
  EXPECT_EQ(rb->ShapeColliders().size(), 1u);
}

TEST_F(CompoundShapeTest, FollowsMovesAnywhereOnThePathFromAColliderToItsBody) {
  Rigidbody* rb = TwoBoxes();
  SceneObject* arm = Object("Arm", Vec3(0, 2, 0), root);
  SceneObject* hand = Object("Hand", Vec3(1, 0, 0), arm);
  Box(Object("Finger", Vec3(0, 1, 0), hand), Vec3(1, 1, 1));
  EXPECT_NEAR(rb->ShapeBounds().max.y, 3.5f, 1e-5f);
  // A move of an object between the collider and the body, without a collider of its own.
  arm->GetTransform().SetLocalPosition(Vec3(0, 5, 0));
  EXPECT_NEAR(rb->ShapeBounds().max.y, 6.5f, 1e-5f);
  hand->GetTransform().SetLocalScale(Vec3(1, 3, 1));
  EXPECT_NEAR(rb->ShapeBounds().max.y, 9.5f, 1e-5f);
  // Set again to the placement it has: nothing moves.
  hand->GetTransform().SetLocalScale(Vec3(1, 3, 1));
  EXPECT_NEAR(rb->ShapeBounds().max.y, 9.5f, 1e-5f);
  // Moved to another object under the same body, keeping its local placement.
  hand->GetTransform().SetParent(&left->Object().GetTransform(), false);
  EXPECT_NEAR(rb->ShapeBounds().max.y, 4.5f, 1e-5f);
  EXPECT_EQ(rb->ShapeColliders().size(), 3u);
}

// The sync passes over children it left in place while nothing of theirs changed; each kind of
// change must still reach a compound that has been still for a few steps.
TEST_F(CompoundShapeTest, StillCompoundFollowsLayersTriggersScalesAndBodies) {
  Rigidbody* rb = TwoBoxes();
  Steps(3);
  const auto hitsLayer = [](int layer) {
    RaycastHit hit;
    return Physics::Raycast(Vec3(-1, 5, 0), Vec3(0, -1, 0), hit, 10, LayerMask(1u << layer)) &&
           hit.Object() && hit.Object()->Name() == "Left";
  };
  EXPECT_TRUE(hitsLayer(0));
  left->Object().SetLayer(8);
  EXPECT_TRUE(hitsLayer(8));
  EXPECT_FALSE(hitsLayer(0));
  Steps(3);
  right->SetIsTrigger(true);
  EXPECT_EQ(rb->ShapeColliders().size(), 1u);
  Steps(3);
  right->SetIsTrigger(false);
  EXPECT_EQ(rb->ShapeColliders().size(), 2u);
  Steps(3);
  root->GetTransform().SetLocalScale(Vec3(2, 1, 1));
  EXPECT_NEAR(rb->ShapeBounds().max.x, 5, 1e-4f);
  Steps(3);
  // The body goes and comes back: its children follow the new body record.
  rb->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(left->AttachedRigidbody(), nullptr);
  rb->SetEnabled(true);
  Steps(3);
  EXPECT_EQ(rb->ShapeColliders().size(), 2u);
  EXPECT_EQ(left->AttachedRigidbody(), rb);
  right->SetSize(Vec3(3, 1, 1));
  EXPECT_NEAR(rb->ShapeBounds().max.x, 7, 1e-4f);
}

TEST_F(CompoundShapeTest, DetachedOrSubBodiedSubtreesLeaveTheCompound) {
  Rigidbody* rb = TwoBoxes();
  SceneObject* rightObject = &right->Object();
  // A part torn off keeps its world placement and becomes static.
  rightObject->GetTransform().SetParent(nullptr);
  EXPECT_EQ(rb->ShapeColliders().size(), 1u);
  EXPECT_EQ(right->AttachedRigidbody(), nullptr);
  // Given its own body it makes a second compound.
  auto* own = rightObject->AddComponent<Rigidbody>();
  EXPECT_EQ(right->AttachedRigidbody(), own);
  EXPECT_EQ(own->ShapeColliders().size(), 1u);
  // Put back under the first body it stays with its own body.
  rightObject->GetTransform().SetParent(&root->GetTransform());
  EXPECT_EQ(rb->ShapeColliders().size(), 1u);
  EXPECT_EQ(own->ShapeColliders().size(), 1u);
  // Without its body it joins the first again.
  own->SetEnabled(false);
  EXPECT_EQ(rb->ShapeColliders().size(), 2u);
  EXPECT_EQ(right->AttachedRigidbody(), rb);
}

TEST_F(CompoundShapeTest, TornOffPartFallsAloneWhileTheRestFlies) {
  Rigidbody* rb = TwoBoxes(Vec3(0, 10, 0));
  rb->SetUseGravity(true);
  rb->SetVelocity(Vec3(5, 0, 0));
  Steps(5);
  SceneObject* rightObject = &right->Object();
  rightObject->GetTransform().SetParent(nullptr);
  auto* piece = rightObject->AddComponent<Rigidbody>();
  piece->SetVelocity(rb->Velocity());
  const float startX = rightObject->GetTransform().Position().x;
  Steps(10);
  EXPECT_NEAR(rightObject->GetTransform().Position().x, startX + 5 * 10 * kDt, 1e-3f);
  EXPECT_EQ(rb->ShapeColliders().size(), 1u);
}

TEST_F(CompoundShapeTest, SetInertiaOverridesTheAutomaticOneUntilReset) {
  Rigidbody* rb = TwoBoxes();
  rb->SetInertiaTensor(Vec3(1, 2, 3));
  right->SetSize(Vec3(3, 3, 3));  // a change that moves the automatic values
  ExpectNear(rb->InertiaTensor(), Vec3(1, 2, 3));
  rb->ResetInertiaTensor();
  // Volumes 2 and 27 share the 1 kg; the centre moves to x = 52/29.
  const float ml = 2 / 29.0f, mr = 27 / 29.0f, cx = 52 / 29.0f;
  const float izz =
      ml / 12 * (4 + 1) + ml * (cx + 1) * (cx + 1) + mr / 12 * (9 + 9) + mr * (2 - cx) * (2 - cx);
  EXPECT_NEAR(rb->InertiaTensor().z, izz, 1e-4f);
  // Turning it: 1 N·m about z on Izz = 3 gives 1/3 rad/s² when the tensor is not turned.
  rb->SetInertiaTensor(Vec3(1, 2, 3));
  rb->SetInertiaTensorRotation(Quat(1, 0, 0, 0));
  rb->SetAngularDrag(0);
  rb->AddTorque(Vec3(0, 0, 1));
  Steps(1);
  EXPECT_NEAR(rb->AngularVelocity().z, kDt / 3, 1e-6f);
}

TEST_F(CompoundShapeTest, BodyWithoutCollidersStillFalls) {
  SceneObject* o = Object("Ghost", Vec3(0, 5, 0));
  auto* rb = o->AddComponent<Rigidbody>();
  Steps(5);
  EXPECT_LT(o->GetTransform().Position().y, 5);
  EXPECT_EQ(rb->ShapeColliders().size(), 0u);
}

TEST_F(CompoundShapeTest, OneObjectCarriesOneBody) {
  SceneObject* o = Object("Twice");
  o->AddComponent<Rigidbody>();
  EXPECT_THROW(o->AddComponent<Rigidbody>(), std::logic_error);
}

}  // namespace
}  // namespace sw
