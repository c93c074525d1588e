#pragma once
// The camera controller of the workshop and the levels, on the main camera's object: one finger
// pans, two fingers pinch to zoom, and a launched plane is followed. The level intro reads and
// writes `offset` to pan over the level before the throw.
//
// Each frame, after every other per-frame update (LateUpdate):
//   1. One finger pans when the mode is not PlaneLaunching, the finger is dragging, did not begin
//      on a widget and is not on the placement ghost; in Painting mode not when a part lies under
//      it.
//      The offset moves towards offset − (finger movement) by at most |movement| × frame time ×
//      panSpeed, so the picture follows the finger and a pan never overshoots.
//   2. Otherwise two dragging fingers, neither on the ghost nor begun on a widget, zoom: the offset
//      moves towards the direction from the camera to the fingers' midpoint by the change of the
//      fingers' gap × frame time × zoomSpeed (spreading comes closer, pinching backs away).
//   3. Always: following a flying plane, the offset's x and y ease towards a lead ahead of the
//      plane that grows with its speed (bounded); the offset is clamped to [min, max] per axis,
//      then the camera moves to the anchor (the followed plane, or the stationary point) plus the
//      offset — at once when no plane body is followed, otherwise smoothed by the plane's speed —
//      and, following a plane, turns towards its start direction leaning with the plane's forward
//      speed. Last, a followed plane that would sit outside the middle of the screen
//      (kOnScreenFraction) slides the camera sideways until it is on that box's edge: the lag is
//      bounded whatever the speed.
// With avoidPassingThroughObjects a short ray along x and one along y (towards where the camera
// is going) keep it out of scenery. At most two rays and two sphere casts run per frame.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Layers.h"
#include "shared/PlaneRecords.h"

namespace sw {

class Camera;
class Rigidbody;
class SceneObject;

class CameraTouchControl : public Component {
 public:
  SW_COMPONENT(CameraTouchControl)

  // Bounds of the offset per axis, world units (workshop: x −3 … 3, y −2 … 2, z −8 … −1.5).
  float minPositionX = -3, minPositionY = -2, minPositionZ = -8;
  float maxPositionX = 3, maxPositionY = 2, maxPositionZ = -1.5f;
  float panSpeed = 0.6f;            // pan rate: offset units per screen pixel per second; typical 0.3 … 1
  float zoomSpeed = 0.6f;           // zoom rate: offset units per pixel of gap change per second
  float smoothFollowSpeed = 10;     // follow smoothing per unit of plane speed
  LayerMask raycastIgnoreLayer{0};  // layers the obstacle probe ignores
  bool avoidPassingThroughObjects = true;

  Handle<SceneObject> followTarget;  // the flying plane being followed, or none
  Vec3 stationaryPosition{0};        // the point the offset is added to when nothing is followed
  Handle<Rigidbody> planeRigidbody;  // the followed plane's body, or none
  Vec3 offset{0};                    // camera position relative to the followed or stationary point
  float startZPosition = 0;          // the camera's z at start
  Vec3 startCameraForward{0, 0, 1};  // the main camera's forward direction at start

  // Following a flying plane: the framing eases (at kLeadEaseRate per second) towards a point
  // kLeadSeconds of flight ahead of the plane, at most kMaxLead world units; and however fast the
  // plane turns or speeds up, the camera slides so that it stays within kOnScreenFraction of the
  // screen's half width and half height from the centre.
  static constexpr float kLeadSeconds = 0.25f;
  static constexpr float kMaxLead = 8;
  static constexpr float kLeadEaseRate = 1.5f;
  static constexpr float kOnScreenFraction = 0.7f;

  // Length of the obstacle probe rays, world units.
  static constexpr float kObstacleProbe = 0.03f;
  // The touch casts: reach of the casts from the camera, the ghost test radius and the painting
  // test radius (world units).
  static constexpr float kTouchCastDistance = 40;
  static constexpr float kGhostTouchRadius = 0.1f;
  static constexpr float kPaintTouchRadius = 0.05f;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // (x, y, startZPosition).
  void SetOffset(Vec2 newOffset);
  void SetOffset(Vec3 newOffset);
  Vec3 GetOffset() const { return offset; }

  // ---- listeners ----
  // Follows the plane, keeping the camera where it stands relative to it.
  void OnPlaneLaunched(SceneObject* planeRoot);
  // Follows the new active plane when it flies under physics; otherwise stands still where it is.
  void OnActivePlaneChanged(SceneObject* planeRoot, PlanePresentationData* presentationData, bool isPlaneNew);

 private:
  bool IsTouchingGhostPart(int touchIndex, float boxSize) const;
  bool IsPaintingOnPart() const;
  void PanOffsetFromOneFingerDrag();
  void ZoomOffsetFromTwoFingerDrag();
  void LimitOffsetToBoundaries();
  void SetCameraPosition();
  void SetCameraLookAt();
  void LeadFollowedPlane();
  void KeepFollowedPlaneOnScreen();
  void Follow(SceneObject& planeRoot);
  // The camera this component moves: the one on its object (else the main camera), looked up
  // once.
  Camera* OwnCamera() const;

  mutable Handle<Camera> camera_;
};

}  // namespace sw
