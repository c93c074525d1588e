#pragma once
// Brings its object to the last place among its siblings whenever the object becomes active, so
// that it is drawn over them and receives touches first.
#include "platform/core/Component.h"

namespace sw {

class MoveToFrontOnEnable : public Component {
 public:
  SW_COMPONENT(MoveToFrontOnEnable)

  void OnEnable() override;
};

}  // namespace sw
