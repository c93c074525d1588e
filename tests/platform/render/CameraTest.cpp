// Camera projections: screen points are pixels from the top-left, y down; the camera looks along
// its own +z with +x to the right of the picture.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"

namespace sw {
namespace {

// Checks the camera's mapping between world points, screen points and rays in both directions,
// then its pixel size and the choice of the main camera. MakeCamera places a camera in the
// fixture's scene, and ExpectNear compares the results one component at a time. The x and y of a
// screen point are pixels and its z is the depth along the view axis, so a screen point holds
// enough to get back to the world.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  // The screen size is static and one test changes it, so it is set before and put back after
  // every test. The pixel values expected below rest on 1280 × 720, whose centre is (640, 360).
  void SetUp() override { Screen::SetSize(1280, 720); }
  void TearDown() override { Screen::SetSize(1280, 720); }

  // Each call adds another camera to the same scene and leaves the earlier ones in place.
  Camera* MakeCamera(const Vec3& position, const Vec3& euler, float fov = 60) {
    SceneObject* o = scene_.CreateObject("Camera");
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
  }
  Scene scene_{"CameraTest"};
};

TEST_F(CameraTest, LooksAlongForwardWithXRightAndYUp) {
  Camera* c = MakeCamera({0, 0, -10}, {0, 0, 0});
  ExpectNear(c->WorldToScreenPoint({0, 0, 0}), {640, 360, 10}, 1e-3f, "origin at the centre, 10 ahead");
  const Vec3 right = c->WorldToScreenPoint({1, 0, 0});
  const Vec3 up = c->WorldToScreenPoint({0, 1, 0});
  EXPECT_GT(right.x, 640);
  EXPECT_NEAR(right.y, 360, 1e-3f);
  EXPECT_LT(up.y, 360) << "higher in the world is nearer the top of the screen";
  // A vertical field of 60 degrees: the top edge at 10 ahead is tan(30°) × 10 above the axis.
  const Vec3 top = c->WorldToScreenPoint({0, std::tan(30 * kDegToRad) * 10, 0});
  EXPECT_NEAR(top.y, 0, 1e-2f);
  EXPECT_LT(c->WorldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";

  const Ray centre = c->ScreenPointToRay(Vec2(640, 360));
  ExpectNear(centre.direction, {0, 0, 1}, 1e-5f, "centre ray");
  EXPECT_NEAR(centre.origin.z, -10 + c->nearClipPlane, 1e-4f) << "rays start on the near plane";
}

struct Placement {
  Vec3 position;
  Vec3 euler;
  float fov;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(CameraRoundTrip, ScreenAndWorldPointsInvertEachOther) {
  const Placement& p = GetParam();
  Camera* c = MakeCamera(p.position, p.euler, p.fov);
  // Pixel x, pixel y and depth: two opposite corners, the centre and points between, at depths
  // from 0.5 to 200.
  const Vec3 screens[] = {{0, 0, 1}, {1280, 720, 5}, {100, 650, 37.5f}, {640, 360, 200}, {1200, 20, 0.5f}};
  for (const Vec3& s : screens) {
    const Vec3 world = c->ScreenToWorldPoint(s);
    ExpectNear(c->WorldToScreenPoint(world), s, 2e-2f, "screen -> world -> screen");
    // The point lies on the ray through the same pixel.
    const Ray ray = c->ScreenPointToRay(Vec2(s));
    const Vec3 offset = world - ray.origin;
    // The dot product gives how far along the ray the point lies, which needs a unit direction; a
    // point beside the ray would not be met again there. The tolerance grows with depth, as
    // rounding errors do: at depth 200 it is 2.
    ExpectNear(ray.GetPoint(glm::dot(offset, ray.direction)), world, 1e-2f * std::max(1.0f, s.z),
               "on the ray");
  }
  const Vec3 worlds[] = {{0, 0, 0}, {3, -2, 4}, {-5, 7, 12}};
  for (const Vec3& w : worlds) {
    const Vec3 s = c->WorldToScreenPoint(w);
    if (s.z <= c->nearClipPlane) continue;  // behind: no screen point to return to
    ExpectNear(c->ScreenToWorldPoint(s), w, 1e-3f * std::max(1.0f, s.z), "world -> screen -> world");
  }
}

// Covers a plain view, a tilted one, one with roll and a wide field, and one looking almost
// straight down. A pitch of 89 stays just short of 90, where yaw and roll would turn about the
// same axis.
INSTANTIATE_TEST_SUITE_P(Placements, CameraRoundTrip,
                         ::testing::Values(Placement{{0, 0, -10}, {0, 0, 0}, 60},
                                           Placement{{-4, 4.4f, -6.5f}, {18, 33, 0}, 50},
                                           Placement{{2, 1, -3}, {-10, -20, 15}, 90},
                                           Placement{{0, 30, 0}, {89, 0, 0}, 30}));

TEST_F(CameraTest, ScreenPointMeetsThePlaneOfFlight) {
  Camera* c = MakeCamera({1, 2, -10}, {10, 5, 0});
  const Vec2 touch(900, 200);
  const auto hit = c->ScreenPointToPlaneZ(touch, 0);
  ASSERT_TRUE(hit.has_value());
  EXPECT_FLOAT_EQ(hit->z, 0);
  // Projecting the hit back must give the touched pixel, which shows that the point is under the
  // touch and not merely on the plane.
  const Vec3 back = c->WorldToScreenPoint(*hit);
  EXPECT_NEAR(back.x, touch.x, 1e-2f);
  EXPECT_NEAR(back.y, touch.y, 1e-2f);

  Camera* side = MakeCamera({0, 0, -10}, {0, 90, 0});  // looking along +x, parallel to z = 0
  EXPECT_FALSE(side->ScreenPointToPlaneZ(Vec2(640, 360), 0).has_value());
  Camera* away = MakeCamera({0, 0, -10}, {0, 180, 0});  // looking away from the plane
  // The line through this pixel does cross z = 0, but only behind the camera, and that does not
  // count as a hit.
  EXPECT_FALSE(away->ScreenPointToPlaneZ(Vec2(640, 360), 0).has_value());
}

TEST_F(CameraTest, PixelSizeComesFromTheTargetElseTheScreen) {
  Camera* c = MakeCamera({0, 0, -10}, {0, 0, 0});
  EXPECT_EQ(c->PixelWidth(), 1280);
  // Changed after the camera was made: the size is read when asked for, not stored at creation.
  Screen::SetSize(800, 600);
  EXPECT_EQ(c->PixelHeight(), 600);
  c->targetTexture = std::make_shared<RenderTarget>(256, 128);  // no GL needed until drawn
  EXPECT_EQ(c->PixelWidth(), 256);
  EXPECT_FLOAT_EQ(c->Aspect(), 2.0f);
  ExpectNear(c->WorldToScreenPoint({0, 0, 0}), {128, 64, 10}, 1e-3f, "target centre");
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheFirstActive) {
  EXPECT_EQ(Camera::Main(scene_), nullptr);
  Camera* first = MakeCamera({0, 0, -10}, {0, 0, 0});
  // Created second, so when it is chosen below that is due to its tag and not to its place in the
  // scene.
  Camera* tagged = MakeCamera({0, 0, -5}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(scene_), first);
  tagged->Object().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(scene_), tagged);
  // A disabled camera loses its claim despite the tag, and the choice falls back to the first
  // active one.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene_), first);
  first->Object().SetActive(false);
  EXPECT_EQ(Camera::Main(scene_), nullptr);
}

}  // namespace
}  // namespace sw
