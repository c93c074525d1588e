/*
 * Moves the workshop camera so that the plane fits beside the paint panel, and restores it
 * afterwards. The touch mode event only saves or restores the camera's offset and marks the
 * framing as pending. LateUpdate does the work, retrying each frame until FrameThePlane reports
 * that it is settled and starting again when the screen size changes.
 */
#include "workshop/PaintFraming.h"

#include <algorithm>
#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "shared/EventAggregator.h"
#include "workshop/CameraTouchControl.h"

namespace sw {

SW_REGISTER_COMPONENT(PaintFraming)

void PaintFraming::Start() {
  Listen(EventAggregator::Instance().TouchModeChangedEvent, &PaintFraming::OnTouchModeChanged);
}

void PaintFraming::OnTouchModeChanged(TouchMode mode, SceneObject*) {
  Camera* camera = Camera::Main();
  CameraTouchControl* control = camera ? camera->Object().GetComponent<CameraTouchControl>() : nullptr;
  const bool painting = mode == TouchMode::Painting;
  // The mode can be announced again without changing. Saving the offset a second time while
  // painting would replace the player's offset with the framed one.
  if (painting == painting_) return;
  painting_ = painting;
  if (painting) {
    if (control) savedOffset_ = control->GetOffset();
    pending_ = true;
  } else {
    pending_ = false;
    if (control) control->SetOffset(savedOffset_);
  }
}

void PaintFraming::LateUpdate() {
  if (!painting_) return;
  const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  if (screen != framedScreen_) pending_ = true;
  if (pending_ && FrameThePlane()) {
    pending_ = false;
    framedScreen_ = screen;
  }
}

// Returns false when something needed is not there yet, which makes LateUpdate try again. True
// means settled, including the cases where nothing can be framed and the camera stays put.
bool PaintFraming::FrameThePlane() {
  Camera* camera = Camera::Main();
  CameraTouchControl* control = camera ? camera->Object().GetComponent<CameraTouchControl>() : nullptr;
  const RectTransform* rect = panel.Get();
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* plane = manager ? manager->GetActivePlane().root : nullptr;
  if (!control || !rect || !plane) return false;
  const Rect shown = rect->ScreenRect();
  if (shown.width <= 0 || shown.height <= 0) return false;  // not laid out yet

  // The plane's box, as a ball: it stays inside whichever way the paint sticks turn the plane.
  bool any = false;
  Vec3 low(0), high(0);
  for (const MeshRenderer* r : plane->GetComponentsInChildren<MeshRenderer>()) {
    const Bounds b = r->WorldBounds();
    // The first box replaces the zeros; merging with them would stretch the box to the world
    // origin.
    low = any ? glm::min(low, b.min) : b.min;
    high = any ? glm::max(high, b.max) : b.max;
    any = true;
  }
  if (!any) return true;
  const Vec3 centre = (low + high) * 0.5f;
  // Half the box's diagonal, with a floor that keeps the camera from closing in completely on a
  // tiny plane.
  const float radius = std::max(glm::length(high - low) * 0.5f, 0.05f);

  // The free part of the screen: the wider side of the panel, within the safe area.
  const float width = static_cast<float>(Screen::Width());
  const float height = static_cast<float>(Screen::Height());
  const float safeLeft = static_cast<float>(Screen::SafeX());
  const float safeRight = safeLeft + static_cast<float>(Screen::SafeWidth());
  const float leftSide = shown.x - safeLeft;
  const float rightSide = safeRight - shown.Max().x;
  // On a screen 1000 wide without safe margins, a panel from 0 to 400 leaves 0 on the left and 600
  // on the right, so the free part starts at 400 and is 600 wide.
  const float freeLeft = leftSide >= rightSide ? safeLeft : shown.Max().x;
  const float freeWidth = std::max(leftSide, rightSide);
  const float freeTop = static_cast<float>(Screen::SafeY());
  const float freeHeight = static_cast<float>(Screen::SafeHeight());
  if (freeWidth <= 0 || freeHeight <= 0) return true;

  // Far enough for the ball to fit, then slid so that its centre shows in the free part's middle.
  const Transform& t = camera->GetTransform();
  const float tanY = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  const float tanX = tanY * camera->Aspect();
  // At distance d the view is d × tanX wide to each side, and the free part shows only its share
  // of that. With radius 1, tanX 1, fill 0.85 and 600 of 1000 pixels free, the width asks for 1 /
  // 0.51, about 1.96. The larger of the two distances satisfies both directions.
  const float depth =
      std::max(radius / (tanX * fill * freeWidth / width), radius / (tanY * fill * freeHeight / height));
  // Runs from -1 at the left edge to 1 at the right: the free part above has its middle at 700,
  // which gives 0.4.
  const float ndcX = (freeLeft + freeWidth * 0.5f) / width * 2 - 1;
  const float ndcY = 1 - (freeTop + freeHeight * 0.5f) / height * 2;  // upwards
  // Which way the camera's right and up run on the screen (x to the right, y downwards).
  const Vec3 probe =
      camera->WorldToScreenPoint(t.Position() + t.Forward() + t.Right() * 0.1f + t.Up() * 0.1f);
  // The probe lies a little to the camera's right and up, so the half of the screen it lands in
  // tells the direction of each axis.
  const float sx = probe.x >= width * 0.5f ? 1.f : -1.f;
  const float sy = probe.y <= height * 0.5f ? 1.f : -1.f;
  // The camera slides the opposite way to where the plane should appear: to show it right of the
  // middle, the camera moves towards the screen's left.
  const Vec3 mirrored = centre - t.Forward() * depth + t.Right() * (-sx * ndcX * depth * tanX) +
                        t.Up() * (-sy * ndcY * depth * tanY);
  // The control takes an offset from its stationary position, not a world position. A result that
  // is not finite is dropped, leaving the camera where it was.
  if (IsFinite(mirrored)) control->SetOffset(mirrored - control->stationaryPosition);
  return true;
}

}  // namespace sw
