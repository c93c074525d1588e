// Painted parts: the texture file named by a part's record goes onto the built part.
#include <gtest/gtest.h>

#include "PlaneTestSupport.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "shared/TextureFile.h"

namespace sw {
namespace {

using test::Id;
using test::MakeSamplePlane;

using PartPaintTest = test::PlaneFixture;

TEST_F(PartPaintTest, APaintedPartHandsItsTextureToTheRenderer) {
  TexturePixels paint;
  paint.width = 2;
  paint.height = 1;
  paint.rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  WriteTextureFile(UtilsPersistence::SavedTexturesPath(), "Stripes", paint);
  std::vector<std::string> painted;
  PlaneLinks::Get().applyPartTexture = [&](SceneObject& part, const TexturePixels& pixels) {
    EXPECT_EQ(pixels, paint);
    painted.push_back(part.GetComponent<PlanePart>()->data.PartID);
  };
  PlaneTreeJsonFormat plane = MakeSamplePlane();
  plane.PlaneParts[1].PartPresentationData = {"Stripes", 2, 1, 32};
  PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane);
  EXPECT_EQ(painted, std::vector<std::string>{Id(2)});
}

TEST_F(PartPaintTest, AnUnpaintedPartKeepsItsTemplatesLook) {
  int painted = 0;
  PlaneLinks::Get().applyPartTexture = [&](SceneObject&, const TexturePixels&) { ++painted; };
  PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(MakeSamplePlane());
  EXPECT_EQ(painted, 0);
}

}  // namespace
}  // namespace sw
