#pragma once
// The game's command line.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sw {

struct GameOptions {
  std::string dataDir;      // --data-dir DIR: the persistent directory
  std::string scene;        // --scene NAME: start in that scene instead of the start-up scene
  bool headless = false;    // --headless: no window
  long frames = -1;         // --frames N: quit after N frames (-1: run until quit)
  bool fixedStep = false;   // --fixed-step: every frame advances exactly one fixed step
  std::string inputScript;  // --input-script FILE: scripted touches and axes
  std::string screenshot;   // --screenshot FILE.png: write the last frame as a PNG
  int width = 1280;         // --size WxH: window or render size, a phone held landscape
  int height = 720;
  // --safe-area L,T,R,B: pixels cut off each edge, of the size as given (portrait or landscape)
  std::optional<std::array<int, 4>> safeArea;
  // --content-server URL: where downloadable content comes from (http:// or https://)
  std::string contentServer;
  // --watch best|last|shared: the --scene level opens watching that recorded run of it
  std::string watch;
  bool help = false;
};

// Parses argv; throws std::invalid_argument with a one-line message on a bad option.
GameOptions ParseGameOptions(const std::vector<std::string>& args);
std::string GameUsage();

}  // namespace sw
