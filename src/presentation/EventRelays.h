#pragma once
// Relays that turn what happens to an object into events other components listen to.
//
// TriggerEnterEventAggregator: when a body enters the object's trigger volume, raises
// TriggerEnteredEvent with the entering collider's object; with onlyForPlanePart, only for
// colliders whose object carries a PlanePart.
//
// AnimationEventAggregator: AnimationEvent1() … AnimationEvent4(), called at the event marks of
// an animation, each raise their event. Listeners go with the component.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"

namespace sw {

class Collider;
class SceneObject;

class TriggerEnterEventAggregator : public Component {
 public:
  SW_COMPONENT(TriggerEnterEventAggregator)

  bool onlyForPlanePart = false;
  Event<SceneObject*> TriggerEnteredEvent;  // the entering collider's object

  void Reflect(FieldVisitor& v) override { v("onlyForPlanePart", onlyForPlanePart); }
  void OnTriggerEnter(Collider& other) override;
  void OnDestroy() override { TriggerEnteredEvent.RemoveAllListeners(); }
};

class AnimationEventAggregator : public Component {
 public:
  SW_COMPONENT(AnimationEventAggregator)

  Event<> animationEvent1;
  Event<> animationEvent2;
  Event<> animationEvent3;
  Event<> animationEvent4;

  void AnimationEvent1() { animationEvent1.Invoke(); }
  void AnimationEvent2() { animationEvent2.Invoke(); }
  void AnimationEvent3() { animationEvent3.Invoke(); }
  void AnimationEvent4() { animationEvent4.Invoke(); }
  void OnDestroy() override;
};

}  // namespace sw
