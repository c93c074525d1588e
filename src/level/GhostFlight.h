#pragma once
// The ghost of the level's best run: while the player flies a level that has a best run
// (Replays/<Level>.best.skyrun), that run flies beside the player's plane as a translucent copy.
// It is flown again out of sight from the level's start (GhostRun), a slice of at most
// `sliceMicroseconds` a frame, and shown from the player's release on, step for step with the
// player's flight: after the player's n-th flight step the ghost is where the best run was after
// its own n-th. The copy is meshes only — no body, collider or trigger in the player's world — so
// it touches nothing, collects nothing and takes no damage.
//
// When the player reaches the end zone and the best run reached it too, a read-out shows the
// difference of the two times ("−1.4 s": the player was faster; "+0.8 s": slower), from the
// template `readoutTemplate`.
//
// The launch point adds one to its object, so every level has it; in the out-of-sight copy of a
// level it does nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "level/GhostRun.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class FlightRecorder;
class SceneObject;
class Text;

class GhostFlight : public Component {
 public:
  SW_COMPONENT(GhostFlight)

  Color color{0.62f, 0.86f, 1, 0.4f};  // multiplied into each part's own colour; alpha: opacity
  int sliceMicroseconds = 50;          // of a frame, for flying the best run (one step at least)
  int lingerSteps = 50;                // steps the ghost stays at its end before it goes (1 s)
  std::string readoutTemplate = "Templates/UI/GhostTime";

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // There is a best run to show (it may still be being flown out of sight).
  bool HasGhost() const { return ghost_.Running() || ghost_.Complete(); }
  const GhostRun& Ghost() const { return ghost_; }
  // The copy's objects in this scene, one per mesh of the plane (none before the release).
  const std::vector<Handle<SceneObject>>& Shown() const { return shown_; }
  // The read-out's text once shown, else empty.
  const std::string& ReadoutText() const { return readoutText_; }

  // The player's flight time minus the best run's, one decimal, with its sign: "−1.4 s" (a true
  // minus sign), "+0.8 s", "0.0 s".
  static std::string TimeDifferenceText(double seconds);

 private:
  void Show(std::uint32_t step);
  void Hide();
  void ShowReadout(double seconds);

  GhostRun ghost_;
  Handle<FlightRecorder> recorder_;
  std::vector<Handle<SceneObject>> shown_;
  Handle<SceneObject> readout_;
  std::string readoutText_;
  bool visible_ = false;
  bool readoutDone_ = false;
};

}  // namespace sw
