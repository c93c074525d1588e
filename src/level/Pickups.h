#pragma once
// Pickups in a level: bright turning sprites on the line a good flight takes. A reward pickup
// raises RewardPickedUpEvent (the end zone counts it, the counter shows it); a refuel pickup tops
// up every thruster of the plane. Each is taken once, by the active plane only, then rises and
// fades away. The pickup counter shows the required pickups collected so far.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class AudioSource;
class GuiHider;
class MeshRenderer;
class Text;

class PickupBase : public Component {
 public:
  float fadeSpeed = 5;
  Handle<AudioSource> rewardSound;  // the audio source on this object, if any
  bool hasBeenPickedUp = false;
  Handle<MeshRenderer> sprite;  // what is drawn, on this object or its first child
  Color startColor{};

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  Routine FadeAndDestroy();

 protected:
  // Called once, when the active plane's root takes the pickup.
  virtual void OnPickedUp(SceneObject& planeRoot) = 0;
  // Where the pickup rises to from `position`.
  virtual bool RisesInWorldSpace() const = 0;
};

class RewardPickup : public PickupBase {
 public:
  SW_COMPONENT(RewardPickup)
  bool isRequiredReward = false;
  void Reflect(FieldVisitor& v) override {
    v("fadeSpeed", fadeSpeed);
    v("isRequiredReward", isRequiredReward);
  }

 protected:
  void OnPickedUp(SceneObject& planeRoot) override;
  bool RisesInWorldSpace() const override { return false; }
};

class RefuelPickup : public PickupBase {
 public:
  SW_COMPONENT(RefuelPickup)
  float refuelAmount = 100;  // fuel given to every thruster, capped at its maximum
  void Reflect(FieldVisitor& v) override {
    v("fadeSpeed", fadeSpeed);
    v("refuelAmount", refuelAmount);
  }

 protected:
  void OnPickedUp(SceneObject& planeRoot) override;
  bool RisesInWorldSpace() const override { return true; }
};

class RequiredPickupsDisplay : public Component {
 public:
  SW_COMPONENT(RequiredPickupsDisplay)
  ObjectRef<Text> displayText;
  ObjectRef<GuiHider> hider;
  int pickedUpCount = 0;
  int requiredPickupCount = 0;
  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnRewardPickedUp(bool isRequired);
};

}  // namespace sw
