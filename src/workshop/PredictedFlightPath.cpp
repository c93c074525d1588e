#include "workshop/PredictedFlightPath.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Toggle.h"
#include "shared/EventAggregator.h"
#include "workshop/CurrentTouchMode.h"

namespace sw {

SW_REGISTER_COMPONENT(PredictedFlightPath)

namespace {
const Color kWholeColor(0.15f, 0.8f, 0.3f, 1);
const Color kBrokenColor(0.9f, 0.2f, 0.15f, 0.55f);
}  // namespace

void PredictedFlightPath::Reflect(FieldVisitor& v) {
  v("toggle", toggle);
  v("launchSpeed", launchSpeed);
  v("launchAngle", launchAngle);
  v("maxExtent", maxExtent);
  v("stepsPerDot", stepsPerDot);
  v("dotWidth", dotWidth);
  v("sliceMicroseconds", sliceMicroseconds);
  v("firstSliceMicroseconds", firstSliceMicroseconds);
}

void PredictedFlightPath::Start() {
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.PlaneModifiedEvent, [this] { dirty_ = true; });
  Listen(bus.ActivePlaneChangedEvent, [this](SceneObject*, PlanePresentationData*, bool) { dirty_ = true; });
  Listen(bus.TouchModeChangedEvent, [this](TouchMode mode, SceneObject*) {
    if (mode == TouchMode::Default) dirty_ = true;  // a control bound, a part put back
  });
}

bool PredictedFlightPath::Wanted() const {
  const Toggle* t = toggle.Get();
  return !t || t->isOn;
}

void PredictedFlightPath::LateUpdate() {
  if (!Wanted()) {
    if (prediction_.Running()) prediction_.Cancel();
    if (!drawn_.empty()) Hide();
    dirty_ = true;  // taken again when switched on
    return;
  }
  // A part still under the finger is no change yet.
  const bool placing = CurrentTouchMode::Instance().GetCurrentTouchMode() == TouchMode::PartPlacing;
  if (dirty_ && !placing) {
    dirty_ = false;
    StartRun();
  }
  if (!prediction_.Running()) return;
  // Until the first dots of a new run show, a frame gives it the larger slice.
  const int slice =
      laidPoints_ == 0 ? std::max(firstSliceMicroseconds, sliceMicroseconds) : sliceMicroseconds;
  const bool complete = prediction_.Advance(std::chrono::microseconds(slice));
  // Laid again when done, or when the path has grown by a dot since it was last laid.
  const std::size_t every = static_cast<std::size_t>(std::max(1, stepsPerDot));
  if (complete || prediction_.Path().size() / every > laidPoints_ / every) Lay();
}

void PredictedFlightPath::StartRun() {
  const ActivePlaneManager::ActivePlane active = ActivePlaneManager::Instance().GetActivePlane();
  if (!active.root) {
    prediction_.Cancel();
    Hide();
    return;
  }
  const auto plane = PlaneTreePersistence::Instance().CreateJsonFormatFromPlane(active.root);
  const float a = glm::radians(launchAngle);
  laidPoints_ = 0;
  if (!plane || !prediction_.Start(*plane, launchSpeed * Vec2(std::cos(a), std::sin(a)))) {
    Hide();
  }
}

void PredictedFlightPath::Lay() {
  const SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  const std::vector<FlightPrediction::Point>& path = prediction_.Path();
  if (!root || path.empty()) {
    Hide();
    return;
  }
  // The path's own frame is the throw's: x along the nose. It is drawn from the root on the bench,
  // turned as the plane is, shrunk so that its farthest point lies maxExtent away.
  float reach = 0;
  for (const FlightPrediction::Point& p : path) reach = std::max(reach, glm::length(p.position));
  if (prediction_.Complete())
    previousReach_ = reach;
  else
    reach = std::max(reach, previousReach_);  // a growing path keeps the last one's scale
  laidPoints_ = path.size();
  const float scale = reach > maxExtent ? maxExtent / reach : 1.0f;
  const Vec3 origin = root->GetTransform().Position();
  const Quat turn = root->GetTransform().Rotation();
  const auto world = [&](Vec2 p) { return origin + turn * Vec3(p * scale, 0); };

  drawn_.clear();
  std::size_t used = 0;
  const std::size_t every = static_cast<std::size_t>(std::max(1, stepsPerDot));
  bool tearMarked = false;
  for (std::size_t i = every - 1; i < path.size(); i += every) {
    const Vec3 at = world(path[i].position);
    const Vec3 before = world(path[i > 1 ? i - 2 : 0].position);
    Vec3 along = at - before;
    const float length = glm::length(along);
    along = length > 1e-6f ? along / length : Vec3(1, 0, 0);
    // The first dot after a part would tear off is drawn twice as big: the place to look at.
    const bool tear = path[i].partsLost && !tearMarked;
    tearMarked = tearMarked || tear;
    const float size = tear ? 2 * dotWidth : dotWidth;
    LineRenderer& dot = Dot(used++);
    dot.positions.assign({at - along * (size / 2), at + along * (size / 2)});
    dot.startWidth = dot.endWidth = size;
    dot.colorGradient = Gradient::Constant(path[i].partsLost ? kBrokenColor : kWholeColor);
    drawn_.push_back(at);
  }
  for (std::size_t i = used; i < dots_.size(); ++i)
    if (LineRenderer* d = dots_[i].Get()) d->SetEnabled(false);
}

void PredictedFlightPath::Hide() {
  drawn_.clear();
  laidPoints_ = 0;
  for (auto& d : dots_)
    if (LineRenderer* dot = d.Get()) dot->SetEnabled(false);
}

LineRenderer& PredictedFlightPath::Dot(std::size_t index) {
  if (dots_.size() <= index) dots_.resize(index + 1);
  if (!dots_[index]) {
    SceneObject* o = Object().GetScene()->CreateObject("PredictedPathDot");
    dots_[index] = Handle<LineRenderer>(o->AddComponent<LineRenderer>());
  }
  LineRenderer& dot = *dots_[index].Get();
  dot.SetEnabled(true);
  return dot;
}

void PredictedFlightPath::OnDestroy() {
  prediction_.Cancel();
  Scene* scene = Object().GetScene();
  for (auto& d : dots_)
    if (d && scene && !d->Object().IsBeingDestroyed()) scene->Destroy(&d->Object());
  dots_.clear();
}

}  // namespace sw
