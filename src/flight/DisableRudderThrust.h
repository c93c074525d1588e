#pragma once
// A level that forbids rudders or thrusters: its icons say so, and every plane that becomes
// active there has its rudders held at their rest deflection and its thrusters at zero throttle,
// all of them disabled so they no longer read their control axis and burn no fuel. The plane root
// then applies each thruster's last force, which is 0.
//
// It applies to the plane already active when it starts, and to every plane made active later,
// until it is destroyed.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

class DisableRudderThrust : public Component {
 public:
  SW_COMPONENT(DisableRudderThrust)

  ObjectRef<SceneObject> disableRudderIcon;
  ObjectRef<SceneObject> disableThrustIcon;
  bool disableRudder = false;
  bool disableThrust = false;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void OnActivePlaneChanged(SceneObject* root, PlanePresentationData* ppd, bool isPlaneNew);
};

}  // namespace sw
