#pragma once
// The test-flight scene: builds the plane being worked on in the workshop at the spawn point
// (without making it the active plane, so nothing here changes the remembered plane) and
// announces it on TestPlaneCreatedEvent so the flight controls attach to it. A button returns to
// the workshop.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;
class SceneObject;

class TestPlaneLogic : public Component {
 public:
  SW_COMPONENT(TestPlaneLogic)
  ObjectRef<SceneObject> spawnPoint;
  ObjectRef<Button> returnButton;  // leads back to the workshop
  void Reflect(FieldVisitor& v) override;
  void Start() override;
  // Back to "Workshop".
  void LoadWorkshopLevel();
};

}  // namespace sw
