/*
 * Draws the balance figures of PlaneBalance with a pool of line renderers and one summary text.
 * LateUpdate chooses each frame between Hide and Refresh; Refresh gathers the parts, computes the
 * balance, then numbers its shapes 0, 1, 2 … and passes each number to Ring or Segment, which
 * fetch their renderer from Line. The pool lines_ keeps its renderers between frames and while
 * hidden, until OnDestroy. Since a slot may be a ring in one frame and a thrust line in the next,
 * both shape methods set points, loop, widths and colour afresh.
 */
#include "workshop/BalanceMarkers.h"

#include <algorithm>
#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace sw {

SW_REGISTER_COMPONENT(BalanceMarkers)

namespace {

constexpr int kRingPoints = 20;
constexpr float kTwoPi = 6.2831853f;
const Color kMassColor{1.0f, 0.82f, 0.1f, 1};
const Color kLiftColor{0.2f, 0.62f, 1.0f, 1};
const Color kThrustColor{1.0f, 0.45f, 0.15f, 1};
constexpr float kThrustLineLength = 0.6f;  // world units ahead of the thruster
constexpr float kLiftArrowLength = 0.25f;

// A point pulled towards the eye so that it sits in front of the plane's parts on screen.
Vec3 TowardsEye(const Vec3& point, const Vec3& eye) {
  // The shift runs along the line of sight, so the point keeps its place in a perspective picture.
  // It is 1 unit or 40% of the distance, whichever is less: an eye 10 away gives 1, an eye 2 away
  // gives 0.8, so the point never reaches the eye.
  const Vec3 toEye = eye - point;
  const float distance = std::sqrt(glm::dot(toEye, toEye));
  // Written as a negation so that a NaN distance also returns here, as does a point at the eye,
  // which would divide by zero.
  if (!(distance > 1e-4f)) return point;
  return point + toEye * (std::min(1.0f, 0.4f * distance) / distance);
}

// One colour along the whole line; the gradient's storage is kept once made.
void Paint(LineRenderer& line, const Color& color) {
  auto& keys = line.colorGradient.keys;
  if (keys.size() == 1 && keys[0].color == color) return;
  keys.assign(1, GradientColorKey{0, color});
}

Color VerdictColor(PlaneBalance::Verdict verdict) {
  switch (verdict) {
    case PlaneBalance::Verdict::Balanced:
      return Color(0.12f, 0.55f, 0.25f, 1);
    case PlaneBalance::Verdict::NoseHeavy:
      return Color(0.85f, 0.5f, 0.05f, 1);
    case PlaneBalance::Verdict::TailHeavy:
      return Color(0.82f, 0.18f, 0.15f, 1);
    case PlaneBalance::Verdict::NoLift:
      break;
  }
  // Grey serves NoLift and any value outside the enum.
  return Color(0.4f, 0.42f, 0.48f, 1);
}

}  // namespace

void BalanceMarkers::Reflect(FieldVisitor& v) {
  v("toggle", toggle);
  v("summaryText", summaryText);
  v("summaryPanel", summaryPanel);
  v("ringRadius", ringRadius);
  v("lineWidth", lineWidth);
}

void BalanceMarkers::Start() {
  if (Toggle* t = toggle.Get()) {
    // Runs the update at once, so the markers need not wait for the next frame's; the event's bool
    // is unused because LateUpdate reads isOn itself.
    t->onValueChanged.AddListener([this](bool) { LateUpdate(); });
  }
  Hide();
}

void BalanceMarkers::LateUpdate() {
  // The toggle first: with the markers off a workshop frame looks nothing else up.
  const Toggle* t = toggle.Get();
  // A missing toggle counts as off.
  if (!t || !t->isOn) {
    Hide();
    return;
  }
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  const Camera* camera = Object().GetScene() ? Camera::Main(*Object().GetScene()) : nullptr;
  if (!root || !camera) {
    Hide();
    return;
  }
  Refresh(root, camera->Object().GetTransform().Position());
}

// Fills an empty slot on first use, enables its renderer and raises used_ to cover it. The
// component must be in a scene, as the scene pointer is used unchecked.
LineRenderer& BalanceMarkers::Line(std::size_t index) {
  if (lines_.size() <= index) lines_.resize(index + 1);
  if (!lines_[index]) {
    SceneObject* o = Object().GetScene()->CreateObject("BalanceMarker");
    lines_[index] = Handle<LineRenderer>(o->AddComponent<LineRenderer>());
  }
  LineRenderer& line = *lines_[index].Get();
  line.SetEnabled(true);
  used_ = std::max(used_, index + 1);
  return line;
}

void BalanceMarkers::Ring(std::size_t index, const Vec3& centre, float radius, const Color& color,
                          const Vec3& eye) {
  LineRenderer& line = Line(index);
  line.positions.resize(kRingPoints);
  for (int i = 0; i < kRingPoints; ++i) {
    // Points stand 18 degrees apart, so i = 5 is the top of the circle. Point 20 would repeat
    // point 0, so it is left out and loop closes the ring. The circle lies in the world's xy plane
    // and doesn't tilt with the aircraft.
    const float a = kTwoPi * static_cast<float>(i) / kRingPoints;
    line.positions[static_cast<std::size_t>(i)] =
        TowardsEye(centre + Vec3(std::cos(a) * radius, std::sin(a) * radius, 0), eye);
  }
  line.loop = true;
  line.startWidth = line.endWidth = lineWidth;
  Paint(line, color);
}

// The width tapers from lineWidth to lineWidth * endWidthFactor: 0.02 with a factor of 0.2 ends at
// 0.004, which makes the lift line read as an arrow.
void BalanceMarkers::Segment(std::size_t index, const Vec3& from, const Vec3& to, const Color& color,
                             const Vec3& eye, float endWidthFactor) {
  LineRenderer& line = Line(index);
  line.positions.resize(2);
  line.positions[0] = TowardsEye(from, eye);
  line.positions[1] = TowardsEye(to, eye);
  line.loop = false;
  line.startWidth = lineWidth;
  line.endWidth = lineWidth * endWidthFactor;
  Paint(line, color);
}

void BalanceMarkers::Refresh(SceneObject* root, const Vec3& eye) {
  if (!root) {
    Hide();
    return;
  }
  PlaneBalance::Gather(*root, parts_);
  PlaneBalance::Compute(parts_, balance_);
  const Transform& t = root->GetTransform();
  // Balance points are 2D in the root's own frame; they get z = 0 there before going to world
  // space.
  const auto world = [&t](Vec2 p) { return t.TransformPoint(Vec3(p, 0)); };
  const Vec3 up = t.TransformDirection(Vec3(0, 1, 0));
  // Read before the reset, because the Line calls below count used_ up again from 0.
  const std::size_t before = used_;
  used_ = 0;
  std::size_t n = 0;
  const Vec3 com = world(balance_.centerOfMass);
  Ring(n++, com, ringRadius, kMassColor, eye);
  Segment(n++, com - Vec3(ringRadius, 0, 0), com + Vec3(ringRadius, 0, 0), kMassColor, eye, 1);
  if (balance_.hasLift) {
    const Vec3 col = world(balance_.centerOfLift);
    Ring(n++, col, ringRadius * 1.3f, kLiftColor, eye);
    Segment(n++, col, col + up * kLiftArrowLength, kLiftColor, eye, 0.2f);
  }
  for (const ThrustLine& line : balance_.thrustLines) {
    const Vec3 from = world(line.point);
    const Vec3 along = t.TransformDirection(Vec3(line.direction, 0));
    Segment(n++, from, from + along * kThrustLineLength, kThrustColor, eye, 0.25f);
  }
  // Switches off slots left from a fuller frame. With lift and two thrusters slots 0 to 5 are in
  // use; after one thruster goes n is 5, so slot 5 is disabled here.
  for (std::size_t i = n; i < std::max(before, lines_.size()); ++i)
    if (i < lines_.size() && lines_[i]) lines_[i]->SetEnabled(false);
  showing_ = true;
  SetSummary(balance_.Summary(), VerdictColor(balance_.verdict));
}

void BalanceMarkers::OnDestroy() {
  Scene* scene = Object().GetScene();
  // Skips an object whose destruction has already begun, so it is not destroyed a second time.
  for (auto& line : lines_)
    if (line && scene && !line->Object().IsBeingDestroyed()) scene->Destroy(&line->Object());
  lines_.clear();
}

SceneObject* BalanceMarkers::SummaryObject() const {
  if (SceneObject* panel = summaryPanel.Get()) return panel;
  const Text* text = summaryText.Get();
  return text ? &text->Object() : nullptr;
}

// Runs every frame while the toggle is off, so it touches only what is still enabled or active.
void BalanceMarkers::Hide() {
  for (auto& line : lines_)
    if (line && line->Enabled()) line->SetEnabled(false);
  used_ = 0;
  showing_ = false;
  if (SceneObject* o = SummaryObject(); o && o->ActiveSelf()) o->SetActive(false);
}

void BalanceMarkers::SetSummary(const std::string& summary, const Color& color) {
  Text* text = summaryText.Get();
  // Comes before the text check so that a panel without a text still appears.
  if (SceneObject* o = SummaryObject(); o && !o->ActiveSelf()) o->SetActive(true);
  if (!text) return;
  if (text->text != summary) text->text = summary;
  if (!(text->color == color)) text->color = color;
}

}  // namespace sw
