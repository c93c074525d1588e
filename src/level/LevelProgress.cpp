/*
 * Guards the progress lookups: each getter asks IsKnown first and gives a neutral value when the
 * level has no record or the progress could not be read.
 */
#include "level/LevelProgress.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "progress/PlayerDataPersistence.h"

namespace sw {
namespace {
// The scene whose unknown level was already reported (one error per level attempt).
const Scene* reportedScene = nullptr;
std::string reportedName;
}  // namespace

bool LevelProgress::IsKnown(const std::string& levelName) {
  std::optional<std::string> world;
  try {
    world = PlayerDataPersistence::Instance().GetWorldName(levelName);
  } catch (const std::exception& e) {
    Log::Error(std::string("The player's progress could not be read: ") + e.what());
    return false;
  }
  if (world) return true;
  const Scene* scene = &Engine::Get().ActiveScene();
  // Only the last report is remembered: in one scene the names A, A, B, A log three errors. The
  // scene pointer is compared and not followed, so it may outlast its scene.
  if (scene != reportedScene || reportedName != levelName) {
    reportedScene = scene;
    reportedName = levelName;
    Log::Error("The level '" + levelName +
               "' is not in the player's progress: it plays, but nothing is paid or recorded for it");
  }
  return false;
}

bool LevelProgress::HasCompletedLevel(const std::string& levelName) {
  // The order matters: completion is looked up only for a level IsKnown has found.
  return IsKnown(levelName) && PlayerDataPersistence::Instance().HasCompletedLevel(levelName);
}

int LevelProgress::GetRequiredPickups(const std::string& levelName) {
  return IsKnown(levelName) ? PlayerDataPersistence::Instance().GetRequiredPickups(levelName) : 0;
}

Unlockable LevelProgress::GetLevelUnlock(const std::string& levelName) {
  return IsKnown(levelName) ? PlayerDataPersistence::Instance().GetLevelUnlock(levelName) : Unlockable{};
}

}  // namespace sw
