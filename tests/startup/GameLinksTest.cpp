// The links lower layers have to higher ones: all filled when the program starts, and a missing
// one named when the game checks them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "flight/LastPlaneTracker.h"
#include "plane/PlaneLinks.h"
#include "startup/GameLinks.h"

namespace sw {
namespace {

class GameLinksTest : public ::testing::Test {
 protected:
  void TearDown() override { InstallGameLinks(); }
};

TEST_F(GameLinksTest, EveryLinkIsFilledWhenTheProgramStarts) {
  EXPECT_EQ(MissingGameLinks(), std::vector<std::string>{});
  EXPECT_NO_THROW(CheckGameLinks());
}

TEST_F(GameLinksTest, AMissingLinkStopsStartUpWithItsName) {
  PlaneLinks::Get().launchProjectile = nullptr;
  PlaneLinks::Get().switchOffPlacementControls = nullptr;
  LastPlaneTracker::SetBill(nullptr);
  const std::vector<std::string> expected = {"switchOffPlacementControls", "launchProjectile",
                                             "LastPlaneBill"};
  EXPECT_EQ(MissingGameLinks(), expected);
  try {
    CheckGameLinks();
    FAIL() << "the check let the game start";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "the game cannot start without its links: switchOffPlacementControls, launchProjectile, "
                 "LastPlaneBill missing");
  }
  InstallGameLinks();
  EXPECT_EQ(MissingGameLinks(), std::vector<std::string>{});
}

}  // namespace
}  // namespace sw
