#pragma once
// The one short line that says why the part being held may not go where it is ("Wings attach to
// a body"), shown while the placement ghost is refused and hidden otherwise. It reads the answer
// the ghost's placement control gave in the last frame.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class SceneObject;
class Text;

class PlacementRefusalLine : public Component {
 public:
  SW_COMPONENT(PlacementRefusalLine)

  ObjectRef<SceneObject> panel;  // shown with a reason, hidden without
  ObjectRef<Text> line;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // The line for the scene's ghost now ("" when there is none or it may be placed).
  std::string CurrentReason() const;

 private:
  void Show(const std::string& reason);
  bool shown_ = true;
};

}  // namespace sw
