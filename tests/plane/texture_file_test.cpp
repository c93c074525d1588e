/*
 * Checks that a texture file is nothing but width × height × 4 bytes of RGBA, and that names,
 * sizes and pixel data that do not fit are refused with an IoError. Since the file holds no size,
 * the caller passes one to each read and the byte count is checked against it. The fixture picks a
 * folder path for each test but does not create it; WriteTextureFile, WriteRaw or the test itself
 * does that. Raw files are also written past the texture writer, to give the reader input the
 * writer would refuse.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "platform/core/Storage.h"
#include "shared/TextureFile.h"

namespace sw {
namespace {

class TextureFileTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps parallel test processes apart and the counter keeps tests of one
    // process apart. The counter is static because each test gets a new fixture object.
    folder_ = (std::filesystem::temp_directory_path() /
               ("sw-texture-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)) / "Textures")
                  .string();
  }
  // Removes the parent made for this test, not just Textures. remove_all accepts a path that was
  // never created.
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(folder_).parent_path()); }

  // A width × height texture whose every byte differs from its neighbours'.
  static TexturePixels Pattern(std::int32_t width, std::int32_t height) {
    // Casting the width first makes the whole product a size_t calculation.
    TexturePixels p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    // The values start 3, 10, 17, 24 and repeat only after 256 bytes, because 7 is odd.
    for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return p;
  }

  // Skips the name and size checks of WriteTextureFile, so a file can get a name such as ".hidden"
  // or a length that fits no texture.
  void WriteRaw(const std::string& name, std::size_t bytes) {
    std::filesystem::create_directories(folder_);
    fs::WriteBytesAtomic(fs::Join(folder_, name), std::vector<std::uint8_t>(bytes, 0x5a));
  }

  std::string folder_;
};

TEST_F(TextureFileTest, WrittenPixelsReadBackAndLieWhereTheLayoutSays) {
  const std::string name = "0f8c6a52-1d3e-4b7a-9c2d-5e6f7a8b9c0d";
  TexturePixels pixels = Pattern(3, 2);
  // Pixel (2, 1) starts at byte 4 × (1 × 3 + 2) = 20.
  ASSERT_EQ(pixels.Offset(2, 1), 20u);
  // The pattern holds 143 at byte 20 and 164 at byte 23, so 255 and 17 can only come from these
  // two lines.
  pixels.rgba[20] = 255;
  pixels.rgba[23] = 17;
  WriteTextureFile(folder_, name, pixels);  // creates the folder

  const std::vector<std::uint8_t> raw = fs::ReadBytes(fs::Join(folder_, name));
  ASSERT_EQ(raw.size(), 24u);  // no header, no extra copies
  EXPECT_EQ(raw[20], 255);
  EXPECT_EQ(raw[23], 17);
  EXPECT_EQ(ReadTextureFile(folder_, name, 3, 2), pixels);
  EXPECT_EQ(TextureFromBytes(raw, name, 3, 2), pixels);
}

TEST_F(TextureFileTest, LargestAllowedSideIsAccepted) {
  // One row keeps the file at 16 KB while still reaching the limit.
  WriteTextureFile(folder_, "strip", Pattern(4096, 1));
  EXPECT_EQ(ReadTextureFile(folder_, "strip", 4096, 1).width, 4096);
}

TEST_F(TextureFileTest, BadSizesAreRefusedBeforeAnythingIsRead) {
  WriteRaw("tex", 16);  // right for 2 × 2
  struct Case {
    std::int64_t width, height, bpp;
    const char* mentions;
  };
  // With both sides at this value the byte count is just under 2^64, too much even for a signed
  // 64-bit product, so the range check has to come before the multiplication.
  constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
  const Case cases[] = {
      {2, 3, 32, "holds 16 bytes, but a 2 × 3 texture needs 24"},  // file too short
      {1, 2, 32, "holds 16 bytes, but a 1 × 2 texture needs 8"},   // file too long
      {0, 2, 32, "outside 1..4096"},
      {5000, 2, 32, "outside 1..4096"},
      {2, -1, 32, "outside 1..4096"},
      // 65536 × 65536 × 4 is 2^34: a 32-bit size computation would wrap to 0.
      {65536, 65536, 32, "outside 1..4096"},
      {kIntMax, kIntMax, 32, "outside 1..4096"},
      {2, 2, 24, "always 32"},
  };
  for (const Case& c : cases) {
    try {
      ReadTextureFile(folder_, "tex", c.width, c.height, c.bpp);
      ADD_FAILURE() << c.width << " × " << c.height << " was accepted";
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("tex"), std::string::npos) << e.what();
    }
    // The same sizes must be refused for bytes already in memory, where no file is involved.
    EXPECT_THROW(TextureFromBytes(std::vector<std::uint8_t>(16), "tex", c.width, c.height, c.bpp), IoError);
  }
  // The same file reads well at its right size, so the refusals above came from the sizes.
  EXPECT_EQ(ReadTextureFile(folder_, "tex", 2, 2).rgba.size(), 16u);
}

TEST_F(TextureFileTest, HostileNamesNeverReachTheFileSystem) {
  // A file one folder up that a "../" name would reach.
  const std::string above = std::filesystem::path(folder_).parent_path().string();
  std::filesystem::create_directories(above);
  fs::WriteBytesAtomic(fs::Join(above, "secret"), std::vector<std::uint8_t>(4, 1));
  // This file and "secret" both hold the 4 bytes a 1 × 1 texture needs, so only their names can be
  // the reason for a refusal.
  WriteRaw(".hidden", 4);
  const char* names[] = {"",     ".",           "..",      "../secret", "a/b",
                         "a\\b", "/etc/passwd", ".hidden", "a..b",      "line\nbreak"};
  for (const char* name : names) {
    EXPECT_NE(TextureNameProblem(name), "") << name;
    EXPECT_THROW(ReadTextureFile(folder_, name, 1, 1), IoError) << name;
    EXPECT_THROW(WriteTextureFile(folder_, name, Pattern(1, 1)), IoError) << name;
    EXPECT_THROW(TextureFromBytes(std::vector<std::uint8_t>(4), name, 1, 1), IoError) << name;
  }
  // A write that got through would have left 3, 10, 17, 24 here.
  EXPECT_EQ(fs::ReadBytes(fs::Join(above, "secret")), std::vector<std::uint8_t>(4, 1));
  EXPECT_FALSE(fs::Exists(fs::Join(above, "b")));
  EXPECT_EQ(TextureNameProblem("Wood_Planks-2"), "");
}

TEST_F(TextureFileTest, MissingFileAndFolderAreNamed) {
  // A folder in place of the file must fail like a missing one, with the full path in the message.
  std::filesystem::create_directories(folder_ + "/sub");
  for (const char* name : {"absent", "sub"}) {
    try {
      ReadTextureFile(folder_, name, 1, 1);
      ADD_FAILURE() << name;
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(fs::Join(folder_, name)), std::string::npos) << e.what();
    }
  }
}

TEST_F(TextureFileTest, WriterRefusesPixelsThatDoNotMatchTheirSize) {
  TexturePixels wrong = Pattern(2, 2);
  // Leaves 15 bytes where 2 × 2 needs 16. The refusal must come before a file is created.
  wrong.rgba.pop_back();
  EXPECT_THROW(WriteTextureFile(folder_, "t", wrong), IoError);
  EXPECT_THROW(WriteTextureFile(folder_, "t", TexturePixels{}), IoError);  // 0 × 0
  EXPECT_FALSE(fs::Exists(fs::Join(folder_, "t")));
}

TEST_F(TextureFileTest, FailedWriteLeavesTheOldTexture) {
  const TexturePixels old = Pattern(2, 2);
  WriteTextureFile(folder_, "t", old);
  // Fails the write after its temporary file exists, the moment when a careless replacement could
  // already have harmed the old texture.
  fs::testing::FailNextAtomicWriteAfterTemp();
  EXPECT_THROW(WriteTextureFile(folder_, "t", Pattern(4, 4)), IoError);
  EXPECT_EQ(ReadTextureFile(folder_, "t", 2, 2), old);
}

}  // namespace
}  // namespace sw
