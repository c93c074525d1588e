#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace sw {

class SceneObject;

// Groups a subtree: its alpha multiplies into every widget below it, and it can make them all
// non-interactable or let touches pass through them. An inner group combines with the outer ones
// unless it ignores them.
class CanvasGroup : public Component {
 public:
  SW_COMPONENT(CanvasGroup)

  float alpha = 1;             // 0 invisible … 1 opaque
  bool interactable = true;    // false: buttons and fields below ignore touches (and look disabled)
  bool blocksRaycasts = true;  // false: touches pass through to what lies beneath
  bool ignoreParentGroups = false;

  void Reflect(FieldVisitor& v) override;

  // The combined effect of every enabled group on the object and its parents.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State Of(const SceneObject& object);
};

}  // namespace sw
