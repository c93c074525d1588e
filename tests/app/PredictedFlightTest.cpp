// The path the workshop predicts is the flight skywright-sim fly flies: the same plane thrown the
// same way ends the same distance along after 8 s.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/SimRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "shared/PlaneRecords.h"
#include "support/ResetAll.h"
#include "workshop/FlightPrediction.h"

namespace sw {
namespace {

TEST(PredictedFlightTest, MatchesTheSimsFlightOfTheSamePlaneAndThrow) {
  test::TempFolder folder;
  test::ResetAll(folder.Path());
  const std::string data = std::string(SW_RESOURCE_DIR) + "/../tests/data";
  Resources::SetRoot(data);
  Engine::Get().SetFixedStepMode(true);
  Engine::Get().ResetScene("Workshop");  // the scene the prediction runs beside
  for (const std::string plane : {"FlightGlider", "FlightHundred"}) {
    SCOPED_TRACE(plane);
    const std::string path = data + "/FlightPlanes/" + plane + ".json";
    const Vec2 throwVelocity(24.6f, 4.34f);
    const testing::SimRun sim = testing::RunSim(
        "fly '" + path + "' --seconds 8 --velocity 24.6,4.34 --data-dir '" + folder.Path() + "'",
        folder.File("stderr.txt"));
    ASSERT_EQ(sim.status, 0) << sim.err;
    const double simDistance = ParseJson(sim.out)["distance"].get<double>();

    FlightPrediction run;
    ASSERT_TRUE(run.Start(ReadRecord<PlaneTreeJsonFormat>(fs::ReadText(path)), throwVelocity));
    while (!run.Advance(std::chrono::microseconds(1000))) {
    }
    ASSERT_GT(simDistance, 1);
    EXPECT_NEAR(run.Distance(), simDistance, 0.01 * simDistance);
  }
  Engine::Get().Reset();
  test::ResetAll();
}

}  // namespace
}  // namespace sw
