/*
 * Watches the touches each frame and, on a fresh four-finger tap, adds kMoney to the saved
 * player's money.
 */
#include "ui/Cheats.h"

#if SKYWRIGHT_CHEATS
#include <exception>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "progress/PlayerDataPersistence.h"

namespace sw {

SW_REGISTER_COMPONENT(Cheats)

bool Cheats::FourFingerTapThisFrame() {
  const Input& input = Input::Get();
  if (input.TouchCount() != kFingers) return false;
  // One finger that landed a frame earlier has left the Began phase, so a staggered touch is
  // rejected. A held touch likewise pays once, not every frame.
  for (const Touch& touch : input.Touches())
    if (touch.phase != TouchPhase::Began || touch.tapCount != 1) return false;
  return true;
}

void Cheats::Update() {
  if (!FourFingerTapThisFrame()) return;
  try {
    PlayerDataPersistence::Instance().AdjustPlayerMoney(kMoney);
  } catch (const std::exception& e) {
    Log::Warning(std::string("Cheats: no money added: ") + e.what());
  }
}

}  // namespace sw
#endif
