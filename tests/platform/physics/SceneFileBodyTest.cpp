// Bodies and colliders declared in scene and template files, and copies of them.
#include "PhysicsFixture.h"
#include "platform/core/SceneFile.h"

namespace sw {
namespace {

using SceneFileBodyTest = PhysicsTest;

// Loads a plane with a body, a solid hull and a trigger sensor from JSON text, then copies it and
// checks that the copy has a body of its own. The text is parsed and built into an object tree,
// which the scene must adopt before its body is examined and Instantiate copies it.
const char* kPlane = R"({
  "name": "Plane", "position": [0, 5, 0],
  "components": [{"type": "Rigidbody", "mass": 3, "useGravity": false, "interpolation": 1,
                  "constraints": 56, "drag": 0.5}],
  "children": [
    {"name": "Hull", "components": [{"type": "BoxCollider", "size": [2, 1, 1], "center": [0.5, 0, 0]}]},
    {"name": "Sensor", "position": [3, 0, 0],
     "components": [{"type": "SphereCollider", "radius": 0.25, "isTrigger": true}]}
  ]})";

TEST_F(SceneFileBodyTest, FieldsLoadAndCopiesGetBodiesOfTheirOwn) {
  SceneObject* plane = scene->Adopt(BuildObjectTree(Json::parse(kPlane), "test plane"));
  auto* rb = plane->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->Mass(), 3);
  EXPECT_FALSE(rb->UseGravity());
  EXPECT_EQ(rb->Interpolation(), RigidbodyInterpolation::Interpolate);
  // 56 is 8 + 16 + 32, one bit for each of these three freezes.
  EXPECT_EQ(rb->Constraints(), RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                                   RigidbodyConstraints::FreezeRotationY);
  EXPECT_EQ(rb->Drag(), 0.5f);
  EXPECT_TRUE(plane->GetTransform().Find("Sensor")->Object().GetComponent<SphereCollider>()->IsTrigger());
  // The hull is 2 wide around x = 0.5, giving -0.5 to 1.5. The sensor would stretch this to 3.25,
  // so triggers do not count towards the body's shape.
  const Bounds b = rb->ShapeBounds();
  EXPECT_NEAR(b.min.x, -0.5f, 1e-5f);
  EXPECT_NEAR(b.max.x, 1.5f, 1e-5f);

  SceneObject* copy = scene->Instantiate(*plane);
  copy->GetTransform().SetPosition(Vec3(0, 20, 0));
  auto* copyBody = copy->GetComponent<Rigidbody>();
  EXPECT_NE(copyBody, rb);
  EXPECT_EQ(copyBody->Mass(), 3);
  EXPECT_EQ(World().BodyCount(), 2u);
  EXPECT_EQ(copyBody->ShapeColliders().size(), 1u);
  // The copy stands at y = 20 with a hull 1 high, so its bounds follow its own transform and not
  // the original's.
  EXPECT_NEAR(copyBody->ShapeBounds().min.y, 19.5f, 1e-5f);
}

}  // namespace
}  // namespace sw
