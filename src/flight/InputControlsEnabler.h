#pragma once
// Shows in a level only the on-screen controls that some part of the plane is bound to: the
// vertical stick for "VerticalStick1", the horizontal stick for "HorizontalStick2", the A and B
// buttons for "AButton" and "BButton". Any of the four may be absent from the scene.
//
// It looks at the active plane before its first frame, then at every new active plane (in the
// "TestPlane" scene at every test plane created instead), until it is destroyed.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

class InputControlsEnabler : public Component {
 public:
  SW_COMPONENT(InputControlsEnabler)

  ObjectRef<SceneObject> verticalStickUI;
  ObjectRef<SceneObject> horizontalStickUI;
  ObjectRef<SceneObject> aButton;
  ObjectRef<SceneObject> bButton;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // Shows each present control exactly when a part under `planeRoot` is bound to its axis.
  // Nothing happens for no plane.
  void OnPlaneLaunched(SceneObject* planeRoot);
  void OnActivePlaneChanged(SceneObject* root, PlanePresentationData* data, bool isNew);
};

}  // namespace sw
