/*
 * Turns a camera's fields and its object's transform into matrices, and uses them to carry points
 * between world space and pixels. The point conversions all go through ViewProjectionMatrix, so
 * the two directions agree with each other. ScreenToWorldPoint and ScreenPointToPlaneZ both start
 * from ScreenPointToRay and differ in where they stop along the ray. Nothing is cached: each call
 * rebuilds its matrices from the current transform, fields and target size.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"

namespace sw {

SW_REGISTER_COMPONENT(Camera)

void Camera::Reflect(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("clearFlags", clearFlags);
  v("backgroundColor", backgroundColor);
  v("depth", depth);
  v("cullingMask", cullingMask);
}

Camera* Camera::Main() {
  return Main(Engine::Get().ActiveScene());
}

Camera* Camera::Main(const Scene& scene) {
  // A tagged camera that is inactive is passed over, so the search can still fall through to
  // untagged ones.
  for (SceneObject* o : scene.FindAllWithTag("MainCamera")) {
    for (Camera* c : o->GetComponents<Camera>())
      if (c->IsActiveAndEnabled()) return c;
  }
  for (Camera* c : scene.FindComponents<Camera>())
    if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

int Camera::PixelWidth() const {
  return targetTexture ? targetTexture->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
  return targetTexture ? targetTexture->Height() : Screen::Height();
}
float Camera::Aspect() const {
  return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(PixelHeight(), 1));
}

Mat4 Camera::ViewMatrix() const {
  // The camera's own axes are x right, y up, z forward; GL's camera space looks down −z, so the
  // camera's z is turned over after moving the world into the camera's frame.
  const Transform& t = GetTransform();
  const Mat4 cameraToWorld = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
  // The object's scale is left out, so it can't distort the view. For an unrotated camera at z =
  // −10, the world origin lands at z = 10 after the inverse and −10 after the flip.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * kDegToRad;
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // The projection divides by far − near, so far is kept strictly above near even when the fields
  // are equal or swapped.
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspective(fov, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
  // In an 800 × 600 picture, pixel (0, 0) gives (−1, 1) and (400, 300) gives (0, 0).
  const Vec2 ndc(screen.x / w * 2 - 1, 1 - screen.y / h * 2);
  const Mat4 inverse = glm::inverse(ViewProjectionMatrix());
  Vec4 nearPoint = inverse * Vec4(ndc, -1, 1);
  Vec4 farPoint = inverse * Vec4(ndc, 1, 1);
  const Vec3 a = Vec3(nearPoint) / nearPoint.w;
  const Vec3 b = Vec3(farPoint) / farPoint.w;
  return {a, SafeNormalize(b - a)};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Ray ray = ScreenPointToRay(Vec2(screen));
  const Transform& t = GetTransform();
  const Vec3 forward = t.Forward();
  const Vec3 origin = t.Position();
  const float along = glm::dot(ray.direction, forward);  // > 0 for every point on the screen
  const float fromNear = glm::dot(ray.origin - origin, forward);
  // The ray starts on the near plane, so that distance is taken off first. With near 0.3 and z =
  // 10, 9.7 remain along the axis; a slanted ray with along = 0.5 must run 19.4.
  return ray.origin + ray.direction * ((screen.z - fromNear) / along);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 clip = ViewProjectionMatrix() * Vec4(world, 1);
  const Transform& t = GetTransform();
  const float z = glm::dot(world - t.Position(), t.Forward());
  // A point level with the camera has no place on the screen, and dividing by w would blow up.
  if (std::fabs(clip.w) < 1e-12f) return {0, 0, z};
  // Behind the camera w is negative and x, y come out mirrored, so callers must look at the sign
  // of z first.
  const Vec2 ndc = Vec2(clip) / clip.w;
  const float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
  return {(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, z};
}

std::optional<Vec3> Camera::ScreenPointToPlaneZ(const Vec2& screen, float planeZ) const {
  const Ray ray = ScreenPointToRay(screen);
  if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;  // parallel, within rounding
  const float d = (planeZ - ray.origin.z) / ray.direction.z;
  // Distance counts from the near plane, so a plane between the camera and its near plane also
  // gives nothing.
  if (d < 0) return std::nullopt;
  Vec3 p = ray.GetPoint(d);
  p.z = planeZ;
  return p;
}

}  // namespace sw
