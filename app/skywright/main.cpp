// The game. Starts in the start-up scene (or --scene), runs the frame loop until the player
// quits (or closes the window) or --frames have passed. Each frame: window events, the engine's
// frame, then drawing. --headless runs without a window; with --screenshot it still draws, into
// an offscreen window that needs no display, and writes the last frame as a PNG.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentConfig.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/render/EventPump.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/UiRuntime.h"
#include "shared/RunWatchRequest.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "startup/GameLinks.h"
#include "ui/SettingsPanel.h"

namespace {
constexpr const char* kStartupScene = "Startup";
// The time after a frame's own Frame that frames asked to run undrawn may take.
constexpr std::chrono::milliseconds kUndrawnFrameBudget{25};
}  // namespace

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
    CheckGameLinks();
    if (!options.dataDir.empty()) PersistentDirectory::Set(options.dataDir);
    fs::CreateDirectories(PersistentDirectory::Path());
    // One game per data folder, held until the game ends.
    std::optional<FolderLock> folderLock;
    try {
      folderLock.emplace(PersistentDirectory::Path(), 0.0);
    } catch (const FolderInUseError& e) {
      std::fprintf(stderr, "skywright: %s\n", e.what());
      return 1;
    }
    Log::OpenFile(PersistentDirectory::File("skywright.log"));
    ContentConfig::SetServer(options.contentServer);

    Engine& engine = Engine::Get();
    engine.SetFixedStepMode(options.fixedStep);
    const std::string first = options.scene.empty() ? kStartupScene : options.scene;
    if (!engine.CanLoadScene(first)) {
      std::fprintf(stderr, "skywright: there is no scene named '%s'\n", first.c_str());
      return 1;
    }
    // A run that skips the start-up scene still gets the catalogue, planes and paints that scene
    // restores, so a screen opened straight away looks as it does after a normal launch. The
    // first-launch seeding (which opens the tutorial) stays with the start-up scene.
    if (first != kStartupScene) {
      try {
        FirstTimeLaunchSequence::LaunchReset();
      } catch (const std::exception& e) {
        Log::Error(std::string("start-up provisioning failed: ") + e.what());
      }
    }
    SettingsPanel::ApplyStoredShadows();
    if (!options.watch.empty()) {
      if (options.scene.empty()) {
        std::fprintf(stderr, "skywright: --watch needs --scene LEVEL, the level whose run is watched\n");
        return 2;
      }
      for (const RunKind kind : RunWatchRequest::kKinds)
        if (RunWatchRequest::KindName(kind) == options.watch) RunWatchRequest::Ask(first, kind);
    }
    engine.LoadSceneNow(first);

    // A window when the game is seen, or when a headless run must still draw a screenshot.
    // The game holds landscape: a portrait size opens turned, its notch with it.
    ScreenInsets insets;
    if (options.safeArea)
      insets = {(*options.safeArea)[0], (*options.safeArea)[1], (*options.safeArea)[2],
                (*options.safeArea)[3]};
    int width = options.width, height = options.height;
    TurnToLandscape(width, height, insets);
    Screen::SetSize(width, height);
    if (options.safeArea) Screen::FixSafeInsets(insets);
    std::unique_ptr<Window> window;
    if (!options.headless || !options.screenshot.empty()) {
      WindowOptions w;
      w.width = width;
      w.height = height;
      w.offscreen = options.headless;
      try {
        window = std::make_unique<Window>(w);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "skywright: %s%s\n", e.what(),
                     options.headless ? "" : " (without a display, run with --headless)");
        return 1;
      }
    }

    // ---- UI and input (platform/ui): touches, the input script, widgets drawn in the overlay ----
    UiRuntime ui(options.inputScript);
    // ----

    bool drawn = false;
    bool quit = false;
    auto last = std::chrono::steady_clock::now();
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      const auto now = std::chrono::steady_clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      EventPump::Pump();
      ui.BeforeFrame();  // UI and input
      engine.Frame(dt);
      // Frames the game asked to run before this one is drawn (a watched run catching up to the
      // moment chosen on its bar), within a share of a drawn frame's time; the rest next time.
      const auto undrawnUntil = std::chrono::steady_clock::now() + kUndrawnFrameBudget;
      while (!engine.QuitRequested() && std::chrono::steady_clock::now() < undrawnUntil &&
             engine.TakeUndrawnFrame()) {
        ui.BeforeUndrawnFrame();
        engine.Frame(0);
      }
      engine.AskUndrawnFrames(0);
      const bool lastFrame = engine.QuitRequested() || frame + 1 == options.frames;
      if (window) {
        Renderer::Render(engine.ActiveScene());
        ui.AfterRender();  // UI and input: the input script's screenshots
        drawn = true;
        if (lastFrame && !options.screenshot.empty()) Renderer::SaveScreenshot(options.screenshot);
        Renderer::Present();
      }
      if (engine.QuitRequested()) {
        quit = true;
        break;
      }
    }
    // The frames ran out with the script still playing: its remaining expectations never ran.
    const std::string unfinished = quit ? std::string() : ui.ScriptUnfinishedMessage();
    // --frames 0: nothing ran, but the screenshot still shows the scene as loaded.
    if (window && !drawn && !options.screenshot.empty()) {
      Renderer::Render(engine.ActiveScene());
      Renderer::SaveScreenshot(options.screenshot);
    }
    engine.ResetScene();
    // UI and input: an input script whose expectations failed fails the run.
    for (const std::string& failure : ui.ScriptFailures())
      std::fprintf(stderr, "skywright: %s\n", failure.c_str());
    if (!unfinished.empty()) std::fprintf(stderr, "skywright: %s\n", unfinished.c_str());
    if (!ui.ScriptFailures().empty() || !unfinished.empty()) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skywright: %s\n", e.what());
    return 1;
  }
  return 0;
}
