// Named control values read by slot, as rudders and thrusters read them every frame (reads and
// writes by name: InputScriptTest.cpp).
#include "platform/input/VirtualAxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

class VirtualAxisSlotTest : public ::testing::Test {
 protected:
  void SetUp() override { VirtualAxes::Reset(); }
  void TearDown() override { VirtualAxes::Reset(); }
};

TEST_F(VirtualAxisSlotTest, ASlotReadsWhatTheNameWasLastGiven) {
  const std::size_t slot = VirtualAxes::Slot("SlotTestStick");
  EXPECT_EQ(VirtualAxes::Get(slot), 0) << "nobody has written it yet";
  EXPECT_FALSE(VirtualAxes::Has("SlotTestStick")) << "asking for a slot writes nothing";
  VirtualAxes::Set("SlotTestStick", 0.5f);
  EXPECT_EQ(VirtualAxes::Get(slot), 0.5f);
  EXPECT_EQ(VirtualAxes::Get("SlotTestStick"), 0.5f);
  EXPECT_EQ(VirtualAxes::Slot("SlotTestStick"), slot);
  EXPECT_NE(VirtualAxes::Slot("SlotTestOther"), slot);
  EXPECT_EQ(VirtualAxes::Get(slot + 1000), 0) << "a slot never handed out reads as nothing";
}

TEST_F(VirtualAxisSlotTest, ResetForgetsValuesButKeepsSlots) {
  const std::size_t slot = VirtualAxes::Slot("SlotTestStick");
  VirtualAxes::Set("SlotTestStick", -1);
  VirtualAxes::Reset();
  EXPECT_EQ(VirtualAxes::Get(slot), 0);
  EXPECT_FALSE(VirtualAxes::Has("SlotTestStick"));
  EXPECT_TRUE(VirtualAxes::Names().empty());
  VirtualAxes::Set("SlotTestStick", 0.25f);
  EXPECT_EQ(VirtualAxes::Get(slot), 0.25f) << "a reader keeps its slot over a reset";
  EXPECT_EQ(VirtualAxes::Names(), std::vector<std::string>{"SlotTestStick"});
}

TEST(AxisReaderTest, FollowsTheNameItIsAskedFor) {
  VirtualAxes::Reset();
  VirtualAxes::Set("ReaderA", 0.5f);
  VirtualAxes::Set("ReaderB", -0.5f);
  AxisReader reader;
  EXPECT_EQ(reader.Read("ReaderA"), 0.5f);
  EXPECT_EQ(reader.Read("ReaderB"), -0.5f) << "a rebound rudder reads its new axis";
  VirtualAxes::Set("ReaderB", 1);
  EXPECT_EQ(reader.Read("ReaderB"), 1);
  VirtualAxes::Reset();
}

// The reader compares names of 8 to 16 characters word by word: names that differ in any one
// character, of every length around those bounds, are still told apart.
TEST(AxisReaderTest, TellsApartNamesThatDifferInOneCharacter) {
  VirtualAxes::Reset();
  for (std::size_t length : {1u, 7u, 8u, 9u, 14u, 15u, 16u, 17u, 30u}) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string name(length, 'a');
      std::string other = name;
      other[at] = 'b';
      VirtualAxes::Set(name, 0.25f);
      VirtualAxes::Set(other, -0.75f);
      AxisReader reader;
      std::string bound = name;  // a part's record, its axis renamed in place
      ASSERT_EQ(reader.Read(bound), 0.25f) << length << " " << at;
      bound[at] = 'b';
      ASSERT_EQ(reader.Read(bound), -0.75f) << length << " " << at;
      bound[at] = 'a';
      ASSERT_EQ(reader.Read(bound), 0.25f) << length << " " << at;
    }
  }
  VirtualAxes::Reset();
}

}  // namespace
}  // namespace sw
