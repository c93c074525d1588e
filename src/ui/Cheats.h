#pragma once
// A development aid: a tap with four fingers at once adds 1000 to the player's money, in scenes
// that carry this component. It exists only in development builds (CMake option
// SKYWRIGHT_CHEATS, off in the default preset); a release build has no such component, and a
// scene naming it fails to load.
#if SKYWRIGHT_CHEATS
#include "platform/core/Component.h"

namespace sw {

class Cheats : public Component {
 public:
  SW_COMPONENT(Cheats)

  static constexpr float kMoney = 1000;  // dollars a four-finger tap adds
  static constexpr int kFingers = 4;

  void Update() override;
  // True when exactly four fingers touch the screen and every one began this frame as a first tap.
  static bool FourFingerTapThisFrame();
};

}  // namespace sw
#endif
