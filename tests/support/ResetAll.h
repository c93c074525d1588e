#pragma once
// Every process-wide state back to how a fresh test program starts, so no test depends on the
// order tests run in: the engine's (ResetEngine), then the game's: every link between layers as
// start-up fills them, no remembered last plane and no remote configuration values.
#include <string>

#include "flight/LastPlaneTracker.h"
#include "shared/RemoteConfigValues.h"
#include "startup/GameLinks.h"
#include "support/ResetEngine.h"

namespace sw::test {

inline void ResetAll(const std::string& dataFolder = "") {
  ResetEngine(dataFolder);
  InstallGameLinks();
  LastPlaneTracker::LastPlane().reset();
  RemoteConfigValues::Clear();
}

}  // namespace sw::test
