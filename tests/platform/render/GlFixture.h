#pragma once
// Tests that draw: one offscreen window (SDL's offscreen driver, Mesa's software GL) for the
// whole suite. Each test is skipped, with the reason, when no GL context can be had.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

namespace sw {

class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OpenWindow(); }
  static void TearDownTestSuite() { window_.reset(); }
  static void OpenWindow() {
    window_.reset();
    window_ = Window::TryOpenOffscreen(64, 64, &why_);
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no GL context here: " << why_;
    Engine::Get().Reset();
  }
  void TearDown() override { Engine::Get().Reset(); }

  Scene& scene() { return Engine::Get().ActiveScene(); }

  // A camera at `position` looking along +z that clears to a solid colour.
  Camera* SolidCamera(const Color& background, const Vec3& position = {0, 0, -10}, float fov = 60) {
    SceneObject* o = scene().CreateObject("Camera");
    o->GetTransform().SetPosition(position);
    Camera* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClear::SolidColor;
    c->backgroundColor = background;
    c->fieldOfView = fov;
    return c;
  }

  static bool Near(Color32 a, Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
  }

  inline static std::unique_ptr<Window> window_;
  inline static std::string why_;
};

inline std::ostream& operator<<(std::ostream& os, const Color32& c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

}  // namespace sw
