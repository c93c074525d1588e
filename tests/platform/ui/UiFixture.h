#pragma once
// A headless scene with a canvas, widgets built in code, and touches fed frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sw {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}
}  // namespace sw

namespace sw::testing {

// Rectangles equal to within float rounding.
inline ::testing::AssertionResult RectNear(const Rect& a, const Rect& b, float tolerance = 1e-3f) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
      std::fabs(a.width - b.width) <= tolerance && std::fabs(a.height - b.height) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << ::testing::PrintToString(a) << " is not " << ::testing::PrintToString(b);
}

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Time::Reset();
    Input::Get().Reset();
    VirtualAxes::Reset();
    Screen::SetSize(1280, 720);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Input::Get().Reset();
    VirtualAxes::Reset();
    Screen::SetSize(1280, 720);
  }

  Scene& GetScene() { return Engine::Get().ActiveScene(); }
  UiSystem& Ui() { return UiSystem::Of(GetScene()); }

  // A root canvas for a 1280 × 720 reference screen.
  SceneObject* MakeCanvas(const std::string& name = "Canvas", float match = 0.5f) {
    SceneObject* o = GetScene().CreateObject(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->matchWidthOrHeight = match;
    return o;
  }
  // A widget anchored at its parent's top-left corner with its own top-left at `topLeft`.
  SceneObject* MakeRect(const std::string& name, SceneObject* parent, Vec2 topLeft, Vec2 size) {
    SceneObject* o = GetScene().CreateObject(name, &parent->GetTransform());
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = Vec2(0);
    r->pivot = Vec2(0);
    r->anchoredPosition = topLeft;
    r->sizeDelta = size;
    return o;
  }

  // One frame: this frame's touches, then the scene.
  void Frame() {
    now_ += 1.0 / 60;
    Input::Get().NewFrame(now_);
    Engine::Get().Frame(1.0f / 60);
  }
  void Down(Vec2 p, std::int64_t finger = 0) {
    Input::Get().FingerDown(finger, p);
    Frame();
  }
  void Move(Vec2 p, std::int64_t finger = 0) {
    Input::Get().FingerMove(finger, p);
    Frame();
  }
  void Up(Vec2 p, std::int64_t finger = 0) {
    Input::Get().FingerUp(finger, p);
    Frame();
  }
  void Tap(Vec2 p, std::int64_t finger = 0) {
    Down(p, finger);
    Up(p, finger);
    Frame();  // the ended touch leaves the list
  }
  // Press at `from`, move there in `steps` moves, release.
  void Drag(Vec2 from, Vec2 to, int steps = 4, std::int64_t finger = 0) {
    Down(from, finger);
    for (int i = 1; i <= steps; ++i)
      Move(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)), finger);
    Up(to, finger);
    Frame();
  }

 private:
  double now_ = 100;
};

}  // namespace sw::testing
