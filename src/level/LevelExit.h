#pragma once
// Where a level leads when it ends, and the level's own name. Every way back from a level to the
// workshop goes through ReturnToWorkshop, so the workshop can open on the world just played.
#include <string>
#include <string_view>

namespace sw {

class LevelExit {
 public:
  LevelExit() = delete;
  // The running level: the name of the active scene (the key of its progress record).
  static std::string LevelName();
  // Sets the game time scale back to 1, then asks for the scene. False when it cannot be loaded
  // (the error is logged and the running scene stays).
  static bool LoadLevel(std::string_view sceneName);
  // Back to the workshop after a level of `worldName` ("" when the level belongs to no world).
  static void ReturnToWorkshop(std::string_view worldName);
  // The same from the running level: its world is looked up in the player's progress.
  static void ReturnToWorkshop();
  // The last world ReturnToWorkshop was asked for in this run ("" before the first).
  static const std::string& LastWorld();
};

}  // namespace sw
