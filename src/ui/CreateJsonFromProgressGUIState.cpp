/*
 * Turns the world and level objects laid out below this one into a single Progress record and
 * writes it to the log as JSON. A delayed call made at start leads to WriteProgressToLog, which
 * gathers the records through CollectProgress.
 */
#include "ui/CreateJsonFromProgressGUIState.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Record.h"
#include "platform/core/SceneObject.h"
#include "ui/LevelGO.h"
#include "ui/WorldGO.h"

namespace sw {

SW_REGISTER_COMPONENT(CreateJsonFromProgressGUIState)

void CreateJsonFromProgressGUIState::Start() {
  Invoke("WriteProgressToLog", kDelay, [this] { WriteProgressToLog(); });
}

Progress CreateJsonFromProgressGUIState::CollectProgress() {
  Progress progress;
  for (WorldGO* world : Object().GetComponentsInChildren<WorldGO>(true)) {
    WorldData record = world->data;
    // The world's own record may already list levels; without clearing them, the levels found in
    // the scene would be added behind the old ones.
    record.Levels.clear();
    for (LevelGO* level : world->Object().GetComponentsInChildren<LevelGO>(true))
      record.Levels.push_back(level->data);
    progress.Worlds.push_back(std::move(record));
  }
  return progress;
}

std::string CreateJsonFromProgressGUIState::WriteProgressToLog() {
  std::string text = WriteRecord(CollectProgress());
  Log::Info("progress laid out in scene '" + ObjectRefPath(&Object()) + "': " + text);
  return text;
}

}  // namespace sw
