#pragma once
// A perspective camera. It looks along its object's forward axis (+z) with its up axis (+y) up
// and its right axis (+x) to the right of the picture, so a camera at z = −10 with no rotation
// sees the x-y plane the planes fly in, +x to the right.
//
// Screen points are pixels from the top-left corner of what the camera draws into (the screen,
// or its render target), y downwards, as touches are. A screen point's z is a distance along the
// camera's forward axis, in world units.
//
// The main camera is the first active camera on an object tagged "MainCamera", else the first
// active camera of the scene.
#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/Ray.h"

namespace sw {

class RenderTarget;
class Scene;

enum class CameraClear {
  Sky = 0,         // the scene's SkyAndGround gradient (a default one when the scene has none)
  SolidColor = 1,  // backgroundColor
  DepthOnly = 2,   // keep the colours drawn before (a camera over another)
};

class Camera : public Component {
 public:
  SW_COMPONENT(Camera)

  float fieldOfView = 60;      // degrees, vertical
  float nearClipPlane = 0.3f;  // world units
  float farClipPlane = 1000;   // world units
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float depth = 0;       // cameras draw in increasing depth order
  int cullingMask = -1;  // bit per layer: objects on layers whose bit is clear are not drawn
  // Where the camera draws; none = the screen. Set by code.
  std::shared_ptr<RenderTarget> targetTexture;

  void Reflect(FieldVisitor& v) override;

  // The main camera of the active scene (or of `scene`), or nullptr.
  static Camera* Main();
  static Camera* Main(const Scene& scene);

  // Pixel size of what it draws into (its render target, else the screen).
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  // World to camera space (x right, y up, z backwards, as GL expects) and camera to clip space.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
  // The projection for a picture of the given width / height.
  Mat4 ProjectionMatrix(float aspect) const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // The ray from the near plane through a screen point (pixels, y down); its direction is unit.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2(screen)); }
  // The world point at screen (x, y) whose distance along the camera's forward axis is z.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // The screen point of a world point: pixels, y down; z is its distance along the camera's
  // forward axis (negative behind the camera).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // Where the ray through a screen point meets the plane z = planeZ (the plane of flight is
  // z = 0); nothing when the ray runs parallel to it or away from it.
  std::optional<Vec3> ScreenPointToPlaneZ(const Vec2& screen, float planeZ = 0) const;
};

}  // namespace sw
