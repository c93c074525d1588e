#pragma once
// The launch point of a level: the player presses near it, drags the plane away like a slingshot
// (the farther, the faster, up to arrowLength), sees an arrow and a speed read-out, and on release
// the plane slides back through the point and is handed to the flight physics with the chosen
// velocity; PlaneLaunchedEvent then tells the level (camera, guns, restart logic).
//
// States: idle → holding (touch mode PlaneLaunching) → returning → launched (touch mode Default).
// A touch that begins in the toss area while the plane is there restarts the hold. A release
// with no drag length throws nothing: the plane goes back where it was and the mode to Default.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/Material.h"

namespace sw {

class AudioSource;
class LineRenderer;
class SceneObject;
class SphereCollider;
class Text;

class ShootLaunchControl : public Component {
 public:
  SW_COMPONENT(ShootLaunchControl)
  float maxVelocity = 100;             // launch speed at full drag, units per second
  float arrowLength = 3;               // radius of the toss area and the longest drag, world units
  ObjectRef<AudioSource> audioSource;  // the throw sound; optional
  float startPitch = 1;                // read from audioSource at start
  float maxVolume = 1;                 // read from audioSource at start
  Handle<LineRenderer> lineRenderer;   // the arrow, on this object (added when missing)
  std::shared_ptr<Material> circleMaterial;
  bool shootLeft = false;  // the level is flown to the left: the held plane is mirrored
  bool publishActivePlaneChanged = true;
  ObjectRef<SceneObject> speedCanvas;  // holder of the read-out, shown from the first hold on
  ObjectRef<Text> speedText;
  ObjectRef<SphereCollider> sphereCol;  // trigger of the toss area; radius forced to arrowLength
  Handle<SceneObject> planeToLaunch;    // root of the plane that entered the toss area

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  // Arrow from startPoint to endPoint (offsets from the launch point), coloured by power, and the
  // read-out.
  void DrawArrow(Vec3 startPoint, Vec3 endPoint, float powerPercentage);
  void SetSpeedText(float powerPercentage, Color textColor);
  Routine DragAndTossPlane();
  // Lets the plane go from where it is with `velocity`: its flight physics starts and the launch
  // is announced (the throw's end, and a replay's start).
  void Release(SceneObject& plane, Vec3 velocity);
  bool IsPlaneInTossArea() const;
  void PlayAudio(Vec2 velocity);
  Routine StopAudio();

  // ---- read by the level's tools and tests ----
  bool IsHolding() const { return holding_; }
  bool HasLaunched() const { return launched_; }
  float HeldPower() const { return heldPower_; }

 private:
  bool holding_ = false;
  bool launched_ = false;
  float heldPower_ = 0;
  Vec3 placeBeforeDrag_{0};
  Quat rotationBeforeDrag_{1, 0, 0, 0};
};

}  // namespace sw
