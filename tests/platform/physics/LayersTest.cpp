// Layer names, masks and the collision matrix.
#include <gtest/gtest.h>

#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

namespace sw {
namespace {

// Exercises the layer state that Physics keeps statically: names set through Physics are read back
// through LayerMask, turned into bit masks and parsed from JSON, and pairs of layers are taken out
// of the collision matrix. That state outlives a single test, so TearDown resets it after each
// one. Nothing is reset beforehand.
class LayersTest : public ::testing::Test {
 protected:
  void TearDown() override { Physics::ResetLayers(); }
};

TEST_F(LayersTest, BuiltInNamesAndNamesTheGameGives) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("PaintablePart"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  Physics::SetLayerName(9, "PaintablePart");
  EXPECT_EQ(LayerMask::NameToLayer("PaintablePart"), 9);
  EXPECT_EQ(LayerMask::LayerToName(9), "PaintablePart");
  // A name belongs to one layer: giving it to another moves it.
  Physics::SetLayerName(10, "PaintablePart");
  EXPECT_EQ(LayerMask::NameToLayer("PaintablePart"), 10);
  EXPECT_EQ(LayerMask::LayerToName(9), "");
  // Layers run from 0 to 31, one for each bit of a mask, so 32 is the first index past the end.
  EXPECT_THROW(Physics::SetLayerName(32, "Nope"), std::out_of_range);
  EXPECT_THROW(LayerMask::LayerToName(-1), std::out_of_range);
}

TEST_F(LayersTest, MasksFromNamesAndUnknownNamesAreErrors) {
  Physics::SetLayerName(31, "Top");
  EXPECT_EQ(LayerMask::GetMask({"Default", "Top"}).value, 1u | (1u << 31));
  EXPECT_TRUE(LayerMask::GetMask({"Top"}).Contains(31));
  EXPECT_FALSE(LayerMask::GetMask({"Top"}).Contains(0));
  // Caught by hand because the message matters too: it has to quote the name that was not found.
  try {
    LayerMask::GetMask({"Default", "Missing"});
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'Missing'"), std::string::npos);
  }
}

TEST_F(LayersTest, SceneFilesWriteMasksAsNumbersOrNames) {
  Physics::SetLayerName(8, "Ground");
  struct Case {
    const char* json;
    std::uint32_t expected;
  };
  // A number is the raw mask: 5 is layers 0 and 2, and -1 becomes all 32 bits. A list joins the
  // bits of its names.
  const Case cases[] = {
      {"5", 5u},  {"-1", ~0u}, {"\"Ground\"", 1u << 8}, {"[\"Default\", \"Ground\"]", 1u | (1u << 8)},
      {"[]", 0u},
  };
  for (const auto& c : cases) {
    LayerMask m;
    FromJsonValue(Json::parse(c.json), m, "layerMask");
    EXPECT_EQ(m.value, c.expected) << c.json;
  }
  // Lists take names, not numbers, and 4294967296 is one more than 32 bits can hold.
  for (const char* bad : {"\"Nowhere\"", "1.5", "{}", "[3]", "4294967296"}) {
    LayerMask m;
    EXPECT_THROW(FromJsonValue(Json::parse(bad), m, "layerMask"), RecordError) << bad;
  }
  EXPECT_EQ(ToJsonValue(LayerMask(1u << 8)), Json(256));
}

TEST_F(LayersTest, CollisionMatrixIsSymmetricAndResets) {
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
  Physics::IgnoreLayerCollision(3, 4);
  // Asked in the opposite order to the call above, which shows the symmetry.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
  EXPECT_FALSE(Physics::GetLayerCollisionMask(3).Contains(4));
  EXPECT_TRUE(Physics::GetLayerCollisionMask(3).Contains(3));
  Physics::IgnoreLayerCollision(5, 5);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 5));
  Physics::ResetLayers();
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(5, 5));
}

}  // namespace
}  // namespace sw
