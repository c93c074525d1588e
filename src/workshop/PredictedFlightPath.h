#pragma once
// The flight the plane on the bench would fly, drawn in front of it as a dotted line while the
// build aids show (the Balance toggle). After every change to the plane — once the player has let
// go of the part, never while one is still being dragged — a copy of the plane is thrown at the
// speed of a medium throw in a flight run of its own (FlightPrediction) and the first eight
// seconds of its path are drawn, shrunk to fit in front of the plane: green dots while the plane
// is whole, faint red ones from where a part would tear off.
//
// The run is stepped a slice of at most `sliceMicroseconds` a frame, so a frame never waits for it.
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

  ObjectRef<Toggle> toggle;      // on: the path shows (none: always)
  float launchSpeed = 25;        // m/s: half the launch point's full throw
  float launchAngle = 10;        // degrees above the plane's nose
  float maxExtent = 1.5f;        // world units the drawn path may span in front of the plane
  int stepsPerDot = 12;          // one dot every 0.24 s of flight
  float dotWidth = 0.045f;       // world units
  int sliceMicroseconds = 1000;  // at most this much of a frame goes to the run

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  const FlightPrediction& Prediction() const { return prediction_; }
  // The path drawn now, in world space (empty: none shows).
  const std::vector<Vec3>& DrawnDots() const { return drawn_; }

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
};

}  // namespace sw
