#pragma once
// The flight the plane on the bench would fly, drawn in front of it as a dotted line while the
// build aids show (the Balance toggle). After every change to the plane — once the player has let
// go of the part, never while one is still being dragged — a copy of the plane is thrown at the
// speed of a medium throw in a flight run of its own (FlightPrediction) and the first eight
// seconds of its path are drawn, shrunk to fit in front of the plane: green dots while the plane
// is whole, faint red ones from where a part would tear off.
//
// The run is stepped a slice of at most `sliceMicroseconds` a frame (`firstSliceMicroseconds`
// until its first dots show), so a frame never waits long for it, and the path is drawn as it
// grows: the first dots show in that same frame, the line reaches out over the next frames. While
// it grows it keeps the scale of the run before when that reached further, so that it does not
// shrink frame after frame; the finished path takes its own scale.
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "workshop/FlightPrediction.h"

namespace sw {

class LineRenderer;
class Toggle;

class PredictedFlightPath : public Component {
 public:
  SW_COMPONENT(PredictedFlightPath)

  ObjectRef<Toggle> toggle;           // on: the path shows (none: always)
  float launchSpeed = 25;             // m/s: half the launch point's full throw
  float launchAngle = 10;             // degrees above the plane's nose
  float maxExtent = 1.5f;             // world units the drawn path may span in front of the plane
  int stepsPerDot = 12;               // one dot every 0.24 s of flight
  float dotWidth = 0.045f;            // world units
  int sliceMicroseconds = 1000;       // at most this much of a frame goes to the run
  int firstSliceMicroseconds = 4000;  // a frame's slice until the new run's first dots show

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  const FlightPrediction& Prediction() const { return prediction_; }
  // The path drawn now, in world space (empty: none shows).
  const std::vector<Vec3>& DrawnDots() const { return drawn_; }
  // How many points of the current run's path the drawn dots cover (0: none of it shows yet).
  std::size_t LaidPoints() const { return laidPoints_; }

 private:
  bool Wanted() const;
  void StartRun();
  void Lay();
  void Hide();
  LineRenderer& Dot(std::size_t index);

  FlightPrediction prediction_;
  std::vector<Handle<LineRenderer>> dots_;
  std::vector<Vec3> drawn_;
  bool dirty_ = true;
  std::size_t laidPoints_ = 0;  // of the current run, drawn
  float previousReach_ = 0;     // how far the last finished path reached
};

}  // namespace sw
