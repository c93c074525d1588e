#pragma once
// The level intro, on the level's intro canvas: spawns the player's plane at the spawn point,
// shows the goal by putting the camera at the finish point and panning it back to the start
// (backing off on the way), and hands the camera to the player when the pan is done or the
// player taps. Entering the same level again (a restart) skips it on its first frame.
//
// States: showing finish → panning → waiting for a tap → ended.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class CameraTouchControl;
class SceneObject;
class Text;

class LevelIntro : public Component {
 public:
  SW_COMPONENT(LevelIntro)
  ObjectRef<SceneObject> finishPoint;  // the level's goal, shown first
  ObjectRef<SceneObject> spawnPoint;   // where the plane is spawned
  Vec3 finishPointCameraPosition{0};   // computed: the camera position that shows the finish
  ObjectRef<CameraTouchControl> cameraTouchControl;
  // Paths of objects hidden while the intro runs (the flight HUD); the object tagged "MainMenu"
  // joins them.
  std::vector<std::string> disableDuringIntro;
  float zoomFactorBasedOnDistance = 0.2f;  // camera back-off per unit of start-to-finish distance
  float panSpeed = 8;                      // units per second
  ObjectRef<Text> levelDescriptionContainer;
  std::string levelDescription;  // "" keeps the container's own text
  // The plane flown when the player has none saved yet (a fresh data folder), from the premade
  // planes; "" flies nothing.
  std::string fallbackPremadePlane = "Dart";
  Vec3 cameraStartPosition{0};  // computed: where the camera stood when the scene began

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  Routine Intro();
  Routine TrackCameraOffset();
  // The same level is entered again: its intro ended last in this run.
  static bool IsRestartingLevel();
  bool HasEnded() const { return ended_; }

  // The camera offset the player last chose before a launch, for the whole run.
  static Vec3& lastCameraOffset();
  // The last level whose intro ended in this run ("" at start).
  static std::string& LastPlayedLevel();

 private:
  void EndIntro();
  std::vector<Handle<SceneObject>> hidden_;
  bool ended_ = false;
};

}  // namespace sw
