// Plane files past the part and depth limits are refused with the file's name and the limit; a
// plane right at the depth limit still loads, builds, flies a step and saves.
#include <gtest/gtest.h>

#include <string>

#include "PlaneTestSupport.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/RecordText.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

using test::Id;
using test::MakePart;

// `count` bodies, each the child of the one before (chain) or all children of the root (wide).
PlaneTreeJsonFormat Bodies(int count, bool chain, const std::string& name = "Limits") {
  PlaneTreeJsonFormat plane;
  plane.PlanePresentationData.PlaneName = name;
  for (int i = 1; i <= count; ++i)
    plane.PlaneParts.push_back(
        MakePart("TestBody", Id(i), i == 1 ? "" : Id(chain ? i - 1 : 1), {chain ? 0.01f : 0.001f * i, 0}));
  for (const auto& part : plane.PlaneParts) plane.StructuralParts.push_back(StructuralPartData{part.PartID});
  return plane;
}

class PlaneLimitsTest : public test::PlaneFixture {};

TEST_F(PlaneLimitsTest, PlanesPastALimitAreRefusedNamingTheFileAndTheLimit) {
  struct Case {
    const char* what;
    PlaneTreeJsonFormat plane;
    std::string limit;
  };
  const Case cases[] = {
      {"one part too many", Bodies(static_cast<int>(kMaxPlaneParts) + 1, false), "at most 2000"},
      {"one level too deep", Bodies(static_cast<int>(kMaxPlaneDepth) + 1, true), "at most 256 levels"},
  };
  for (const Case& c : cases) {
    try {
      ReadPlaneFile(WriteRecordText(c.plane), "Huge.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const PlaneFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("'Huge.json'"), std::string::npos) << message;
      EXPECT_NE(message.find(c.limit), std::string::npos) << message;
    }
  }
  EXPECT_NO_THROW(ValidatePlaneTree(Bodies(static_cast<int>(kMaxPlaneParts), false), "Wide.json"));
}

TEST_F(PlaneLimitsTest, APlaneAtTheDepthLimitBuildsSimulatesAndSaves) {
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  const PlaneTreeJsonFormat plane = Bodies(static_cast<int>(kMaxPlaneDepth), true, "Deep");
  SceneObject* root = store.CreatePlaneFromJsonFormat(plane);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(scene().FindComponents<PlanePart>().size(), kMaxPlaneDepth);
  RunFrames(2);
  const auto captured = store.CreateJsonFormatFromPlane(root, plane.PlanePresentationData);
  ASSERT_TRUE(captured.has_value());
  EXPECT_EQ(captured->PlaneParts.size(), kMaxPlaneDepth);
  EXPECT_NO_THROW(store.SavePlane(*captured));
  EXPECT_NO_THROW(store.LoadPlaneTreeJson(UtilsPersistence::SavedPlanesPath(), "Deep"));
}

}  // namespace
}  // namespace sw
