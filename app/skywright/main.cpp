// The game. Starts in the start-up scene (or --scene), runs the frame loop until the player
// quits or --frames have passed.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace {
constexpr const char* kStartupScene = "Startup";
}

int main(int argc, char** argv) {
  using namespace sw;
  GameOptions options;
  try {
    options = ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skywright: %s\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(GameUsage().c_str(), stdout);
    return 0;
  }
  try {
    if (!options.dataDir.empty()) PersistentDirectory::Set(options.dataDir);
    fs::CreateDirectories(PersistentDirectory::Path());
    Log::OpenFile(PersistentDirectory::File("skywright.log"));

    Engine& engine = Engine::Get();
    engine.SetFixedStepMode(options.fixedStep);
    const std::string first = options.scene.empty() ? kStartupScene : options.scene;
    if (!engine.CanLoadScene(first)) {
      std::fprintf(stderr, "skywright: there is no scene named '%s'\n", first.c_str());
      return 1;
    }
    engine.LoadSceneNow(first);

    auto last = std::chrono::steady_clock::now();
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      const auto now = std::chrono::steady_clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      engine.Frame(dt);
      if (engine.QuitRequested()) break;
    }
    engine.ResetScene();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skywright: %s\n", e.what());
    return 1;
  }
  return 0;
}
