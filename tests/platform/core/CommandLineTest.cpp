// The game's command line: the screen a run pretends to be (--size, --safe-area) and the one-line
// errors for values it cannot use.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/CommandLine.h"

namespace sw {
namespace {

// The size splits at the "x" into width 1080 and height 2340. The safe area keeps its four numbers
// in the order they were typed.
TEST(CommandLineTest, SizeAndSafeArea) {
  const GameOptions o = ParseGameOptions({"--size", "1080x2340", "--safe-area", "0,110,0,50"});
  EXPECT_EQ(o.width, 1080);
  EXPECT_EQ(o.height, 2340);
  ASSERT_TRUE(o.safeArea.has_value());
  EXPECT_EQ(*o.safeArea, (std::array<int, 4>{0, 110, 0, 50}));
  // With no option the safe area stays empty, so a caller can tell "not given" from four zeros.
  EXPECT_FALSE(ParseGameOptions({}).safeArea.has_value());
}

TEST(CommandLineTest, WatchNamesAKindOfRun) {
  EXPECT_EQ(ParseGameOptions({"--scene", "Level1-3", "--watch", "last"}).watch, "last");
  EXPECT_EQ(ParseGameOptions({}).watch, "");
}

// A refused command line and a piece of the error it must give. The piece is searched for inside
// the whole message, so the wording around it may change.
struct BadLine {
  std::vector<std::string> args;
  const char* message;
};

class BadCommandLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLineTest, IsRefusedInOneLine) {
  try {
    ParseGameOptions(GetParam().args);
    // Reached only when the parser accepted the line.
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Too few and too many safe-area numbers give the same message. A negative number is refused as
// not whole, before any range check, while 9000 and 10x10 are well-formed and fail on their range.
INSTANTIATE_TEST_SUITE_P(Messages, BadCommandLineTest,
                         ::testing::Values(BadLine{{"--safe-area", "0,0,0"}, "needs four pixel counts"},
                                           BadLine{{"--safe-area", "0,0,0,0,0"}, "needs four pixel counts"},
                                           BadLine{{"--safe-area", "0,-4,0,0"}, "needs a whole number"},
                                           BadLine{{"--safe-area", "0,0,x,0"}, "needs a whole number"},
                                           BadLine{{"--safe-area", "0,0,9000,0"}, "out of range"},
                                           BadLine{{"--safe-area"}, "needs a value"},
                                           BadLine{{"--size", "10x10"}, "out of range"},
                                           BadLine{{"--watch", "fastest"}, "needs best, last or shared"}));

}  // namespace
}  // namespace sw
