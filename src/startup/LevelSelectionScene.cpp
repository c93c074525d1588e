// "LevelSelection" is the level selection of the workshop, not a scene of its own: loading it
// (the main menu's Play, the end of a world's last level, a tutorial's end) opens the workshop
// with the selection showing.
#include "platform/core/Engine.h"
#include "progress/SceneSwapData.h"
#include "shared/GlobalNames.h"

namespace sw {
namespace {

[[maybe_unused]] const bool levelSelectionAlias = [] {
  Engine::Get().RegisterSceneAlias(std::string(GlobalNames::LevelSelectionScene),
                                   std::string(GlobalNames::WorkshopScene),
                                   [] { SceneSwapData::OpenSelection = true; });
  return true;
}();

}  // namespace
}  // namespace sw
