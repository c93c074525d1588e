#pragma once
// Tells the player, once, what the start-up could not prepare (a full or read-only data folder,
// incomplete game files), through the scene's confirmation dialog. Placed in the menu, the first
// screen after the start-up.
#include "platform/core/Component.h"

namespace sw {

class StartupProblemNotice : public Component {
 public:
  SW_COMPONENT(StartupProblemNotice)

  void Start() override;
};

}  // namespace sw
