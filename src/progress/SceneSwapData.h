#pragma once
// What the level selection keeps across scene loads for the whole run of the game (never saved):
// the last level played, the scroll positions of its lists, and whether the next workshop opens
// with the selection showing. A level scene sets LastPlayedLevel when its intro ends; the
// workshop's selection reads the rest.
#include <functional>
#include <map>
#include <string>

namespace sw {

struct SceneSwapData {
  // Scene name of the last level whose intro finished; "" until one has.
  static inline std::string LastPlayedLevel;
  // Scrollbar positions, 0 the start of the list (its top) .. 1 its end; lists open at the start.
  // The world list's:
  static inline float WorldScrollValue = 0;
  // Each world's level panel's, by world name:
  static inline std::map<std::string, float, std::less<>> LevelsScrollValue;
  // The world whose level panel the player opened last; "" until one was opened.
  static inline std::string LastOpenedWorld;
  // The next workshop opens with the level selection showing (the main menu's Play, or a scene
  // that asks for "LevelSelection"). The selection clears it when it has opened.
  static inline bool OpenSelection = false;

  // Back to the values at program start (tests).
  static void Reset() {
    LastPlayedLevel.clear();
    WorldScrollValue = 0;
    LevelsScrollValue.clear();
    LastOpenedWorld.clear();
    OpenSelection = false;
  }
};

}  // namespace sw
