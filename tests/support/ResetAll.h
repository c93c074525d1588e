#pragma once
// Every process-wide state back to how a fresh test program starts, so no test depends on the
// order tests run in: the engine's (ResetEngine), then the game's: every link between layers as
// start-up fills them, no remembered last plane, no content server and no dependency manifest
// read, no run asked to be watched, no memory of the last level played (its intro skipped, the level
// selection to reopen on its world) and no remote configuration values.
#include <string>

#include "content/AssetBundleManager.h"
#include "content/ContentConfig.h"
#include "flight/LastPlaneTracker.h"
#include "level/LevelIntro.h"
#include "level/RunWatch.h"
#include "progress/SceneSwapData.h"
#include "shared/RemoteConfigValues.h"
#include "startup/GameLinks.h"
#include "support/ResetEngine.h"

namespace sw::test {

inline void ResetAll(const std::string& dataFolder = "") {
  ResetEngine(dataFolder);
  InstallGameLinks();
  LastPlaneTracker::LastPlane().reset();
  AssetBundleManager::ForgetManifest();
  ContentConfig::SetServer("");
  LevelIntro::LastPlayedLevel().clear();
  RunWatch::Reset();
  SceneSwapData::Reset();
  RemoteConfigValues::Clear();
}

}  // namespace sw::test
