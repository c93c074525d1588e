// The level camera following a thrown plane: the fastest planes the game has, thrown hard and
// under full throttle, stay in the middle of the screen in every frame, at a tablet's 4:3 and a
// phone's 19.5:9, and glide across it without jerks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelFixture.h"
#include "level/LevelPlay.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "workshop/CameraTouchControl.h"

namespace sw {
namespace {

using FollowAxes = std::vector<std::pair<std::string, float>>;
const FollowAxes kFullThrottle = {{"HorizontalStick2", 1}};

struct FollowCase {
  const char* level;
  const char* plane;
  LevelThrow toss;
  FollowAxes axes;
};

// The Interceptor (the fastest plane) and the Biplane's thruster at full throttle, thrown flat
// and steep at full power, and the unpowered Dart.
const FollowCase kFollows[] = {
    {"Level2-3", "Interceptor", {0, 0.5f}, kFullThrottle},
    {"Level2-3", "Interceptor", {30, 1.0f}, kFullThrottle},
    {"Level2-4", "Interceptor", {0, 1.0f}, kFullThrottle},
    {"Level2-1", "Biplane", {10, 1.0f}, kFullThrottle},
    {"Level2-2", "Biplane", {40, 1.0f}, kFullThrottle},
    {"Level1-1", "Dart", {20, 1.0f}, {}},
};

struct FollowShape {
  int width, height;
};
const FollowShape kFollowShapes[] = {{2048, 1536}, {2340, 1080}, {1280, 720}};

// Where the plane is drawn, from −1 (left, top) to 1 (right, bottom).
Vec2 OnScreen(const SceneObject& plane) {
  const Vec3 s = Camera::Main()->WorldToScreenPoint(plane.GetTransform().Position());
  return Vec2(s.x / Screen::Width(), s.y / Screen::Height()) * 2.0f - 1.0f;
}

class CameraFollowTest : public test::LevelFixture {
 protected:
  void TearDown() override {
    Screen::SetSize(1280, 720);
    LevelFixture::TearDown();
  }
};

TEST_F(CameraFollowTest, AFastPlaneStaysInTheMiddleOfTheScreenAndMovesOverItSmoothly) {
  // The camera slides to keep the plane within this much of the half screen; a little more for
  // the plane's own motion within a frame.
  const float bound = CameraTouchControl::kOnScreenFraction + 0.02f;
  for (const FollowShape& shape : kFollowShapes) {
    for (const FollowCase& c : kFollows) {
      SCOPED_TRACE(std::string(c.level) + " " + c.plane + " at " + std::to_string(shape.width) + "x" +
                   std::to_string(shape.height) + ", thrown at " + std::to_string(c.toss.angleDegrees) + "°");
      Screen::SetSize(shape.width, shape.height);
      LevelPlayOptions options;
      options.level = c.level;
      options.plane = ShippedPlane(c.plane);
      options.toss = c.toss;
      options.axes = c.axes;
      options.seconds = 12;
      options.keepRuns = false;
      options.waitForDialog = false;
      int frames = 0;
      float fastest = 0;    // world units per second
      float worst = 0;      // furthest from the centre, either axis
      float worstJerk = 0;  // largest change of the on-screen motion from one frame to the next
      Vec3 lastPosition(0);
      std::optional<Vec2> lastScreen, lastMotion;
      options.afterFlightFrame = [&](const SceneObject& plane) {
        const Vec3 p = plane.GetTransform().Position();
        if (frames++ > 0) fastest = std::max(fastest, glm::length(p - lastPosition) / 0.02f);
        lastPosition = p;
        const Vec2 s = OnScreen(plane);
        worst = std::max({worst, std::abs(s.x), std::abs(s.y)});
        if (lastScreen) {
          const Vec2 motion = s - *lastScreen;
          if (lastMotion) worstJerk = std::max(worstJerk, glm::length(motion - *lastMotion));
          lastMotion = motion;
        }
        lastScreen = s;
      };
      LevelPlay::Run(options);
      ASSERT_GT(frames, 50) << "the plane flew";
      EXPECT_GT(fastest, 25) << "the case flies fast";
      EXPECT_LE(worst, bound) << "the plane left the middle of the screen";
      EXPECT_LE(worstJerk, 0.05f) << "the plane jumped on the screen";
    }
  }
}

}  // namespace
}  // namespace sw
