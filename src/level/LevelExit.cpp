/*
 * Switches scenes when a level ends, with both ReturnToWorkshop forms storing the world in one
 * string kept for the whole run before LoadLevel asks for the workshop.
 */
#include "level/LevelExit.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "progress/PlayerDataPersistence.h"

namespace sw {
namespace {
std::string& StoredWorld() {
  static std::string world;
  return world;
}
}  // namespace

std::string LevelExit::LevelName() {
  return Engine::Get().ActiveScene().Name();
}

bool LevelExit::LoadLevel(std::string_view sceneName) {
  Time::SetTimeScale(1);
  if (Engine::Get().LoadScene(sceneName)) return true;
  Log::Error("The scene '" + std::string(sceneName) + "' cannot be loaded");
  return false;
}

void LevelExit::ReturnToWorkshop(std::string_view worldName) {
  // Stored before the load, and it stays set even when the load fails.
  StoredWorld() = std::string(worldName);
  LoadLevel("Workshop");
}

void LevelExit::ReturnToWorkshop() {
  // A level in no world and a failed read both leave this empty, and the way back is still taken.
  std::string world;
  try {
    world = PlayerDataPersistence::Instance().GetWorldName(LevelName()).value_or("");
  } catch (const std::exception& e) {
    Log::Error(std::string("The player's progress could not be read: ") + e.what());
  }
  ReturnToWorkshop(world);
}

const std::string& LevelExit::LastWorld() {
  return StoredWorld();
}

}  // namespace sw
