#pragma once
// The engine's process-wide state back to how a fresh test program starts: the scene (with its
// pending load and scene builders), time, input, virtual axes, the screen size, physics layers,
// the template, mesh and texture caches, the post-processing settings, the sound clips, running
// downloads, the remote configuration and the loaded bundles, the resource root and the persistent
// folder with its preference store. Platform tests call this; game tests call ResetAll, which
// calls it first.
#include <string>

#include "platform/audio/AudioClipRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/net/Http.h"
#include "platform/net/LoadedBundles.h"
#include "platform/net/RemoteConfig.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Screen.h"
#include "platform/render/TextureLibrary.h"

namespace sw::test {

// `dataFolder`: the test's own temporary folder, which becomes the persistent folder with its
// preference store in it; "" leaves no persistent folder (and the store where it was).
inline void ResetEngine(const std::string& dataFolder = "") {
  Engine::Get().Reset();
  Time::Reset();
  Input::Get().Reset();
  VirtualAxes::Reset();
  Screen::SetSize(1280, 720);
  Physics::ResetLayers();
  Templates::ClearCache();
  MeshLibrary::ClearCache();
  TextureLibrary::ClearCache();
  PostProcessing::Reset();
  AudioClipRegistry::Clear();
  Http::CancelAll();
  RemoteConfig::Get().Reset();
  LoadedBundles::Clear();
  Resources::SetRoot("");
  PersistentDirectory::Set(dataFolder);
  if (!dataFolder.empty()) PreferenceStore::Reopen(fs::Join(dataFolder, "preferences.sqlite"));
}

}  // namespace sw::test
