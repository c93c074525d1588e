#pragma once
// A bar floating over a damageable object of the level: it shows when the object takes damage,
// the health part shrinks at once and the damage part follows it down after a moment, then the
// bar hides again. It keeps its place over the object without rolling with it.
//
// The three bars are child objects drawn as flat boxes; a bar's width is its local x scale, and
// the whole bar shows and hides through the background bar's active state (the other two are its
// children).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class IDamageable;
class SceneObject;

class HealthBar : public Component {
 public:
  SW_COMPONENT(HealthBar)
  ObjectRef<SceneObject> currentHealthBar;
  ObjectRef<SceneObject> incomingDamageBar;
  ObjectRef<SceneObject> redBackgroundBar;
  float healthToWidthFactor = 0;  // bar width per health point, from the background's width
  float maxHealth = 100;
  Vec3 startOffset{0};  // the bar's offset from its object's root

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void AnimateDamageRoutine(float damageTaken, Vec3 position);
  Routine AnimateDamage(float damageTaken);
  void HideHealthBar();
  Routine AlignYUpwards();
  bool IsShowing() const;

 private:
  IDamageable* Damageable() const;
  float RemainingWidth() const;
  static void SetWidth(SceneObject* bar, float width);
  static float Width(const SceneObject* bar);
};

}  // namespace sw
