#pragma once
// Cuts the drawing of everything below its object to its rectangle, and lets touches reach them
// only inside it (the viewport of a scroll view).
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace sw {

class RectMask : public Component {
 public:
  SW_COMPONENT(RectMask)
};

}  // namespace sw
