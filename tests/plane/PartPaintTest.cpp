// Painted parts: the texture file named by a part's record goes onto the built part.
#include <gtest/gtest.h>

#include "PlaneTestSupport.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "shared/TextureFile.h"

namespace sw {
namespace {

using test::Id;
using test::MakeSamplePlane;

using PartPaintTest = test::PlaneFixture;

// The texture each renderer of the plane shows, by the id of the part it belongs to (none for a
// plain colour).
std::vector<std::pair<std::string, const Texture*>> Paints(SceneObject& root) {
  std::vector<std::pair<std::string, const Texture*>> paints;
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
    const PlanePart* part = renderer->Object().GetComponentInParent<PlanePart>();
    paints.emplace_back(part ? part->data.PartID : "", renderer->GetMaterial().mainTexture.get());
  }
  return paints;
}

TEST_F(PartPaintTest, APaintedPartHandsItsTextureToTheRenderer) {
  TexturePixels paint;
  paint.width = 2;
  paint.height = 1;
  paint.rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  WriteTextureFile(UtilsPersistence::SavedTexturesPath(), "Stripes", paint);
  PlaneTreeJsonFormat plane = MakeSamplePlane();
  plane.PlaneParts[1].PartPresentationData = {"Stripes", 2, 1, 32};
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane);
  std::vector<std::string> painted;
  for (const auto& [id, texture] : Paints(*root)) {
    if (!texture) continue;
    painted.push_back(id);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(texture->Data().begin(), texture->Data().end()), paint.rgba);
  }
  EXPECT_EQ(painted, std::vector<std::string>{Id(2)});
}

TEST_F(PartPaintTest, AnUnpaintedPartKeepsItsTemplatesLook) {
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(MakeSamplePlane());
  for (const auto& [id, texture] : Paints(*root)) EXPECT_EQ(texture, nullptr) << id;
}

}  // namespace
}  // namespace sw
