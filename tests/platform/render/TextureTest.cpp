// CPU textures: pixel access, the file layout, resampling and PNG files.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <vector>

#include "Palette.h"
#include "platform/render/RenderError.h"
#include "platform/render/Texture.h"

namespace sw {
namespace {

using namespace palette;

// 2 × 2: red at (0, 0), green at (1, 0), blue at (0, 1), white at (1, 1).
Texture FourColours(FilterMode filter) {
  // Four different colours make a swapped row or column show up in the tests that use this
  // picture.
  Texture t(2, 2, {}, "four");
  t.SetPixel32(0, 0, kRed);
  t.SetPixel32(1, 0, kGreen);
  t.SetPixel32(0, 1, kBlue);
  t.SetPixel32(1, 1, kWhite);
  t.SetFilter(filter);
  return t;
}

// The 24 bytes are exactly 3 × 2 pixels of four bytes. Pixel (2, 0) starts at byte 8 and so reads
// 9 to 12, and (0, 1) starts at byte 12 and reads 13 to 16.
TEST(Texture, PixelsFollowTheRawFileLayout) {
  const std::vector<std::uint8_t> raw = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  Texture t = Texture::FromRaw(raw, 3, 2, "raw");
  EXPECT_EQ(t.GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(t.GetPixel32(2, 0), (Color32{9, 10, 11, 12}));
  EXPECT_EQ(t.GetPixel32(0, 1), (Color32{13, 14, 15, 16})) << "byte 4 × (y × width + x)";
  t.SetPixel32(1, 1, kRed);
  // Index 16 is the red byte of pixel (1, 1), which held 17 before the write.
  EXPECT_EQ(t.Data()[4 * (1 * 3 + 1)], 255);

  // Out of range: reads clamp to the edge, writes do nothing.
  EXPECT_EQ(t.GetPixel32(-5, 9), t.GetPixel32(0, 1));
  // The write at x = 3 is one past the last column. It must leave the version alone too, or an
  // unchanged picture would count as changed.
  const std::uint64_t before = t.Version();
  t.SetPixel32(3, 0, kBlue);
  EXPECT_EQ(t.Version(), before);

  // 0.5 × 255 is 127.5, which rounds up to 128; 1.2 and -1 lie outside 0 to 1 and end at 255 and
  // 0.
  t.SetPixel(0, 0, Color(0.5f, 1.2f, -1, 1));
  EXPECT_EQ(t.GetPixel32(0, 0), (Color32{128, 255, 0, 255})) << "floats round and clamp";

  try {
    // A 4 × 2 picture needs 32 bytes and raw holds 24. The name passed in must turn up in the
    // message, so that a bad file can be found from the error.
    Texture::FromRaw(raw, 4, 2, "Textures/abc");
    FAIL() << "a short file must be refused";
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("Textures/abc"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Texture(0, 5), RenderError);
  // Five colours for six pixels: a list that does not match the size is refused rather than partly
  // applied.
  std::vector<Color> wrongCount(5);
  EXPECT_THROW(t.SetPixels(wrongCount), RenderError);
}

TEST(Texture, ChangesMarkTheGpuCopyStale) {
  Texture t(4, 4);
  // Only growth of the version is checked, so a change may raise it by more than one.
  std::uint64_t v = t.Version();
  t.SetPixel32(1, 1, kRed);
  EXPECT_GT(t.Version(), v);
  v = t.Version();
  t.MutableData()[0] = 7;
  EXPECT_GT(t.Version(), v);
  v = t.Version();
  t.Resample(8, 2);
  EXPECT_GT(t.Version(), v);
}

TEST(Texture, PointResamplingRepeatsAndPicksPixels) {
  // Going from 2 × 2 to 4 × 6, each source pixel covers two columns and three rows. So (1, 2) is
  // still red, (2, 2) is the first green column and (1, 3) the first blue row.
  const Texture up = FourColours(FilterMode::Point).Resampled(4, 6);
  ASSERT_EQ(up.Width(), 4);
  ASSERT_EQ(up.Height(), 6);
  EXPECT_EQ(up.GetPixel32(0, 0), kRed);
  EXPECT_EQ(up.GetPixel32(1, 2), kRed);
  EXPECT_EQ(up.GetPixel32(2, 2), kGreen);
  EXPECT_EQ(up.GetPixel32(1, 3), kBlue);
  EXPECT_EQ(up.GetPixel32(3, 5), kWhite);

  Texture big(4, 4, kRed);
  for (int y = 2; y < 4; ++y)
    for (int x = 0; x < 4; ++x) big.SetPixel32(x, y, kBlue);
  // When halving, each new pixel stands for a 2 × 2 block of one colour, so the result does not
  // depend on which pixel of the block is picked.
  big.SetFilter(FilterMode::Point);
  big.Resample(2, 2);
  EXPECT_EQ(big.GetPixel32(0, 0), kRed);
  EXPECT_EQ(big.GetPixel32(1, 1), kBlue);
}

TEST(Texture, BilinearResamplingBlendsInsideAndClampsAtEdges) {
  // No filter is set on bar, so this test rests on blending being a new texture's default.
  Texture bar(2, 1, {0, 0, 0, 255});
  bar.SetPixel32(1, 0, {200, 100, 0, 255});
  const Texture wide = bar.Resampled(4, 1);
  // Destination centres at u = 1/8, 3/8, 5/8, 7/8 fall at source x = -0.25, 0.25, 0.75, 1.25.
  EXPECT_EQ(wide.GetPixel32(0, 0).r, 0) << "left of the first centre takes the edge";
  // Source x = 0.25 mixes 0.75 × 0 + 0.25 × 200 = 50; at 0.75 the shares swap and give 150, and
  // for green 0.75 × 100 = 75.
  EXPECT_EQ(wide.GetPixel32(1, 0).r, 50);
  EXPECT_EQ(wide.GetPixel32(2, 0).r, 150);
  EXPECT_EQ(wide.GetPixel32(3, 0).r, 200) << "right of the last centre takes the edge";
  EXPECT_EQ(wide.GetPixel32(2, 0).g, 75);

  Texture same = bar;
  same.Resample(2, 1);
  EXPECT_EQ(same.GetPixel32(1, 0), bar.GetPixel32(1, 0));
}

TEST(Texture, SamplingWrapsOrClamps) {
  Texture t = FourColours(FilterMode::Point);
  EXPECT_EQ(Color32::FromColor(t.Sample(0.25f, 0.25f)), kRed);
  EXPECT_EQ(Color32::FromColor(t.Sample(0.75f, 0.75f)), kWhite);
  t.SetWrap(WrapMode::Repeat);
  EXPECT_EQ(Color32::FromColor(t.Sample(1.25f, 0.25f)), kRed) << "u = 1.25 repeats to 0.25";
  EXPECT_EQ(Color32::FromColor(t.Sample(-0.25f, 0.25f)), kGreen) << "u = -0.25 repeats to 0.75";
  t.SetWrap(WrapMode::Clamp);
  // Clamped, u = 1.25 stays in the last column, so the result is green where repeating gave red.
  EXPECT_EQ(Color32::FromColor(t.Sample(1.25f, 0.25f)), kGreen);
}

// Row 0 is the bottom of the picture in memory but the last row in the file. The file is decoded
// with stb directly as well as read back, because a save and a load that both forgot to turn the
// rows over would still agree with each other.
TEST(Texture, PngFilesStoreTheTopRowFirst) {
  const Texture t = FourColours(FilterMode::Bilinear);
  const std::vector<std::uint8_t> png = t.EncodePng();
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA bytes whatever the file holds; n receives the file's own channel
  // count.
  stbi_uc* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // The file's first pixel is the top-left of the picture: row y = 1 (blue).
  EXPECT_EQ((Color32{decoded[0], decoded[1], decoded[2], decoded[3]}), kBlue);
  stbi_image_free(decoded);

  const Texture back = Texture::LoadPngFromBytes(png, "back");
  ASSERT_EQ(back.Width(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(back.GetPixel32(x, y), t.GetPixel32(x, y)) << x << "," << y;

  const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_THROW(Texture::LoadPngFromBytes(junk, "junk"), RenderError);
  EXPECT_THROW(Texture::LoadPng("/nonexistent/folder/picture.png"), RenderError);
  EXPECT_THROW(t.SavePng("/nonexistent/folder/picture.png"), RenderError);
}

}  // namespace
}  // namespace sw
