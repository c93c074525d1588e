// Painting: the brush stroke's blend and clipping, the record of what a stroke changed, and the
// painter on a part in a headless workshop — copies, resizing, saving, cancelling, the paint ray.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "plane/PartId.h"
#include "plane/UtilsPersistence.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "shared/TextureFile.h"
#include "workshop/PaintSquare.h"
#include "workshop/TexturePainter.h"
#include "workshop/WorkshopTestSupport.h"

namespace sw {
namespace {

// A w × h texture whose pixel (x, y) is (x, y, x + y, 200 − x) (bytes, wrapping).
Texture Gradient(int w, int h) {
  // Nothing wraps at the sizes used here: at 96 × 64 the largest sum is 95 + 63 = 158 and the
  // smallest alpha 200 − 95 = 105. Each pixel of a texture is therefore unlike every other, and a
  // block written to the wrong place shows.
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel32(x, y,
                   {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                    static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(200 - x)});
  return t;
}

// Compares all four bytes, so a change in alpha alone counts as a difference too.
bool SamePixel(const Texture& a, const Texture& b, int x, int y) {
  return a.GetPixel32(x, y) == b.GetPixel32(x, y);
}

// ---- the stroke ----

struct StrokeCase {
  const char* what;
  // The block as asked for, before clipping; x and y may be negative or past the edges.
  int x, y, width, height;
  int xStart, yStart, blockWidth, blockHeight;  // the block expected after clipping
};

// The lower and the upper edges are treated differently. A start below 0 moves to 0 and the size
// stays, so x = −3 with width 4 paints columns 0 to 3, not just column 0. At the far edge the size
// shrinks: x = 30 with width 4 on 32 columns leaves 32 − 30 = 2. A start beyond the edge is held
// at the edge, so x = 40 becomes 32 with width 0.
TEST(PaintSquareTest, ClipsTheBlockAsThePainterAlwaysHas) {
  const StrokeCase cases[] = {
      {"inside", 10, 5, 4, 6, 10, 5, 4, 6},
      {"left of and below the texture: shifted in whole, not cut", -3, -5, 4, 4, 0, 0, 4, 4},
      {"past the right and top edges: cut", 30, 14, 4, 4, 30, 14, 2, 2},
      {"a width-1 brush at (0, 0) (a block from (-1, -1))", -1, -1, 2, 2, 0, 0, 2, 2},
      {"a width-2 brush at (0, 0): columns and rows 0 to 3", -2, -2, 4, 4, 0, 0, 4, 4},
      {"wholly right of the texture", 40, 3, 4, 4, 32, 3, 0, 4},
      {"wholly above the texture", 3, 99, 4, 4, 3, 16, 4, 0},
      {"zero size", 5, 5, 0, 0, 5, 5, 0, 0},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Texture t = Gradient(32, 16);
    const Texture before = t;
    // White at full weight: the gradient's red stays below 32 here, so every painted pixel is sure
    // to differ from what it was and the comparison below can't miss one.
    const ModifiedPixels m = Utils::PaintSquare(t, c.x, c.y, c.width, c.height, {1, 1, 1, 1}, 1);
    EXPECT_EQ(m.XStart, c.xStart);
    EXPECT_EQ(m.YStart, c.yStart);
    EXPECT_EQ(m.BlockWidth, c.blockWidth);
    EXPECT_EQ(m.BlockHeight, c.blockHeight);
    // An empty block must give an empty record, which the cases with a zero width or height check.
    ASSERT_EQ(m.OldColors.size(), static_cast<std::size_t>(c.blockWidth * c.blockHeight));
    for (int y = 0; y < t.Height(); ++y)
      for (int x = 0; x < t.Width(); ++x) {
        // Tested in both directions: a pixel inside the block must have changed and one outside
        // must not. The upper bounds are exclusive, so with a width of 0 no pixel is inside and
        // the whole texture must be untouched.
        const bool inBlock =
            x >= c.xStart && x < c.xStart + c.blockWidth && y >= c.yStart && y < c.yStart + c.blockHeight;
        EXPECT_EQ(!SamePixel(t, before, x, y), inBlock) << x << ", " << y;
      }
  }
}

TEST(PaintSquareTest, WeightBlendsColourAndNeverAlpha) {
  // Alpha 77 differs from the alpha of every paint used below, so a blend that touched it would
  // show.
  Texture t(4, 4, {100, 50, 200, 77});
  // Weight 0 changes nothing, and weights outside 0 … 1 are clamped.
  for (const float none : {0.0f, -2.0f}) {
    Utils::PaintSquare(t, 0, 0, 4, 4, {1, 0, 0, 1}, none);
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{100, 50, 200, 77}));
  }
  Utils::PaintSquare(t, 0, 0, 2, 2, {1, 0, 0, 1}, 0.5f);
  // 100/255 × 0.5 + 0.5 = 0.696 → 177.5 → 178; 50/255 × 0.5 → 25; 200/255 × 0.5 → 100.
  EXPECT_EQ(t.GetPixel32(0, 0), (Color32{178, 25, 100, 77}));
  // This block covers columns and rows 2 to 3 and doesn't meet the one painted before, so it
  // starts from the base colour. The paint's own alpha of 0 must not reach the texture.
  Utils::PaintSquare(t, 2, 2, 2, 2, {0, 1, 0, 0}, 7.0f);  // weight 1: replaced, alpha kept
  EXPECT_EQ(t.GetPixel32(3, 3), (Color32{0, 255, 0, 77}));
}

TEST(PaintSquareTest, TheRecordListsOldColoursColumnByColumnAndPutsThemBack) {
  Texture t = Gradient(8, 8);
  const Texture before = t;
  const ModifiedPixels m = Utils::PaintSquare(t, 2, 3, 3, 2, {0.2f, 0.4f, 0.9f, 1}, 0.7f);
  ASSERT_EQ(m.OldColors.size(), 6u);
  // Column x = 2 first (y = 3, 4), then x = 3, then x = 4.
  EXPECT_EQ(m.OldColors[0], before.GetPixel(2, 3));
  EXPECT_EQ(m.OldColors[1], before.GetPixel(2, 4));
  EXPECT_EQ(m.OldColors[2], before.GetPixel(3, 3));
  // The index is (x − 2) × 2 + (y − 3), two rows to a column: for (4, 4) that is 2 × 2 + 1 = 5,
  // the last entry.
  EXPECT_EQ(m.OldColors[5], before.GetPixel(4, 4));
  // Writing the old colours back where the record says gives the texture it started as.
  std::size_t i = 0;
  // The x loop has to be the outer one to match the order of the record; swapped loops would put
  // the colours back in the wrong pixels.
  for (int x = m.XStart; x < m.XStart + m.BlockWidth; ++x)
    for (int y = m.YStart; y < m.YStart + m.BlockHeight; ++y) t.SetPixel(x, y, m.OldColors[i++]);
  EXPECT_EQ(std::vector<std::uint8_t>(t.Data().begin(), t.Data().end()),
            std::vector<std::uint8_t>(before.Data().begin(), before.Data().end()));
}

// Runs the same strokes through both implementations and holds the block one to the other's
// result, in the record as well as in the bytes.
TEST(PaintSquareTest, TheBlockPathGivesTheBytesOfTheWholeTexturePath) {
  Texture block = Gradient(96, 64), whole = Gradient(96, 64);
  // A fixed seed, so a failing stroke number can be reproduced.
  std::mt19937 random(7);
  // Positions reach past all four edges of the 96 × 64 texture and sizes include 0, so clipped,
  // empty and wholly outside blocks all turn up among the strokes.
  std::uniform_int_distribution<int> pos(-12, 104), size(0, 18);
  // Runs past 0 and 1 at both ends, so the clamping of colours and weights is compared too.
  std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
  for (int stroke = 0; stroke < 300; ++stroke) {
    const int x = pos(random), y = pos(random), w = size(random), h = size(random);
    const Color paint{unit(random), unit(random), unit(random), 1};
    const float weight = unit(random);
    const ModifiedPixels a = Utils::PaintSquare(block, x, y, w, h, paint, weight);
    const ModifiedPixels b = Utils::PaintSquareWholeTexture(whole, x, y, w, h, paint, weight);
    // The textures carry over from stroke to stroke, and the record holds the colours found under
    // each one. A byte that went wrong earlier therefore also shows here as soon as a later stroke
    // covers it.
    ASSERT_EQ(a, b) << "stroke " << stroke;
  }
  EXPECT_EQ(std::vector<std::uint8_t>(block.Data().begin(), block.Data().end()),
            std::vector<std::uint8_t>(whole.Data().begin(), whole.Data().end()));

  // Every byte value blended half-way towards black and white: odd values land on halves, where
  // the rounding must agree exactly.
  for (const Color paint : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, Color{0.5f, 0.25f, 0.75f, 1}}) {
    // One row with a pixel for each byte value; towards black at weight 0.5 the value 5 gives 2.5,
    // which a different rounding would turn into another byte.
    Texture a(256, 1), b(256, 1);
    for (int x = 0; x < 256; ++x) {
      const auto v = static_cast<std::uint8_t>(x);
      a.SetPixel32(x, 0, {v, v, v, v});
      b.SetPixel32(x, 0, {v, v, v, v});
    }
    // The weights are applied one after another to the same row, so the second and third blend
    // what the one before left, not the 256 starting values.
    for (const float weight : {0.5f, 0.25f, 1.0f / 3.0f}) {
      Utils::PaintSquare(a, 0, 0, 256, 1, paint, weight);
      Utils::PaintSquareWholeTexture(b, 0, 0, 256, 1, paint, weight);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(a.Data().begin(), a.Data().end()),
              std::vector<std::uint8_t>(b.Data().begin(), b.Data().end()));
  }
}

// ---- the painter on a part ----

class PaintingTest : public test::WorkshopFixture {
 protected:
  // Full weight and pure red make a painted pixel exactly (255, 0, 0) whatever lay under it, which
  // the tests below compare against. If the body is missing, the fatal assertion keeps the test
  // itself from running on a null pointer.
  void SetUp() override {
    WorkshopFixture::SetUp();
    MakeCamera();
    painter = scene().CreateObject("Painter")->AddComponent<TexturePainter>();
    painter->SetBrushWeight(1);
    painter->paintColor = {1, 0, 0, 1};
    root = BuildPlane({{"S_PaperBody"}});
    body = Piece(root, 0);
    ASSERT_NE(body, nullptr);
  }

  Material& BodyMaterial() { return body->GetComponentInChildren<MeshRenderer>()->GetMaterial(); }
  // Returned as a shared pointer by value, so a test that keeps the result holds the old texture
  // alive after the part has changed to another, and can compare identity as well as pixels.
  std::shared_ptr<Texture> BodyTexture() { return BodyMaterial().mainTexture; }
  PartPresentationData& BodyLook() { return body->GetComponent<PlanePart>()->data.PartPresentationData; }
  // Selects the part by way of the mode change, as the workshop does, then gives the painter a
  // frame before a test looks at it.
  void StartPainting(SceneObject* part) {
    modes().SetTouchMode(TouchMode::Painting, part);
    RunFrames(1);
  }
  // Counts the entries of the saved textures folder. The folder may not exist until something is
  // saved, and iterating a missing one would throw, so that case is answered with 0 first.
  static std::size_t TextureFiles() {
    const std::filesystem::path folder = UtilsPersistence::SavedTexturesPath();
    if (!std::filesystem::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }

  TexturePainter* painter = nullptr;
  SceneObject* root = nullptr;
  SceneObject* body = nullptr;
};

TEST_F(PaintingTest, TemplatesCarryWhatThePainterNeeds) {
  ASSERT_NE(BodyTexture(), nullptr) << "the body wears no texture";
  EXPECT_EQ(BodyTexture()->Name(), GlobalNames::PlainPartTextureName);
  MeshCollider* collider = body->GetComponentInChildren<MeshCollider>(true);
  ASSERT_NE(collider, nullptr);
  EXPECT_FALSE(collider->Enabled()) << "switched on only while painting";
  EXPECT_EQ(collider->Object().Layer(), GlobalNames::PaintablePartLayer);
}

TEST_F(PaintingTest, AStrokeOnTheCopyShowsOnThePartAndCancelPutsTheOldTextureBack) {
  // Kept for the whole test: the comparisons below are of pointers, so they ask whether the part
  // wears this very texture and not one that looks the same.
  const std::shared_ptr<Texture> old = BodyTexture();
  StartPainting(body);
  ASSERT_EQ(painter->Target(), body);
  ASSERT_NE(painter->PaintingTexture(), nullptr);
  EXPECT_TRUE(body->GetComponentInChildren<MeshCollider>(true)->Enabled());
  EXPECT_EQ(BodyTexture(), old) << "the part keeps its texture until the first stroke";
  painter->SetBrushWidth(1);
  painter->PaintAtPixel(10, 20);
  // A width-1 brush paints the 2 × 2 block whose lower-left pixel is one left of and below the hit.
  EXPECT_EQ(painter->LastStroke().XStart, 9);
  EXPECT_EQ(painter->LastStroke().YStart, 19);
  EXPECT_EQ(painter->LastStroke().BlockWidth, 2);
  // From the first stroke on, the part and the painter share one texture, so later strokes show on
  // the part without being copied over.
  EXPECT_EQ(BodyTexture(), painter->PaintingTexture());
  EXPECT_EQ(BodyTexture()->GetPixel32(9, 19), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(old->GetPixel32(9, 19), (Color32{255, 255, 255, 255})) << "the original is never painted";

  // True cancels: the texture from before the painting returns, the mode goes back to Default and
  // the mesh collider is switched off again.
  painter->ExitPaintMode(true);
  EXPECT_EQ(BodyTexture(), old);
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Default);
  EXPECT_FALSE(body->GetComponentInChildren<MeshCollider>(true)->Enabled());
  EXPECT_EQ(TextureFiles(), 0u) << "cancelling leaves no file behind";
  EXPECT_TRUE(BodyLook().TextureName.empty());
}

// Paints and saves the same part twice, one pixel apart, to show that a second save doesn't write
// over the first file and that the second painting builds on the first.
TEST_F(PaintingTest, SavingWritesANewFileEachTimeAndNamesTheLastInThePartsData) {
  test::ObjectEventLog painted(bus().PartPaintedEvent);
  std::vector<std::string> names;
  for (int painting = 0; painting < 2; ++painting) {
    StartPainting(body);
    painter->PaintAtPixel(40 + painting, 40);
    // Saved before leaving paint mode, and left with false, so the painted texture stays on the
    // part.
    ASSERT_TRUE(painter->SaveModifications());
    painter->ExitPaintMode(false);
    names.push_back(BodyLook().TextureName);
  }
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  EXPECT_EQ(TextureFiles(), 2u);
  // One event for each save, both naming the body.
  EXPECT_EQ(painted.objects, (std::vector<SceneObject*>{body, body}));
  EXPECT_EQ(BodyLook().TextureWidth, 256);
  EXPECT_EQ(BodyLook().TextureHeight, 256);
  EXPECT_EQ(BodyLook().TextureBpp, 32);
  // The part wears what the file holds: both strokes, the second painting begun from the first.
  const TexturePixels file = UtilsPersistence::LoadTexture(body->GetComponent<PlanePart>()->data);
  ASSERT_EQ(BodyTexture()->Width(), 256);
  // The file is found through the name in the part's data, so this also shows that the data points
  // to the latest of the two files.
  EXPECT_EQ(file.rgba, std::vector<std::uint8_t>(BodyTexture()->Data().begin(), BodyTexture()->Data().end()));
  // A width-1 brush at (40, 40) covers columns 39 and 40, and at (41, 40) columns 40 and 41, so at
  // that width column 39 is red only if the first painting was kept. A wider brush covers both
  // pixels as well.
  EXPECT_EQ(BodyTexture()->GetPixel32(39, 39), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(BodyTexture()->GetPixel32(40, 39), (Color32{255, 0, 0, 255}));
  EXPECT_TRUE(IsPartIDForm(names[1]));
}

TEST_F(PaintingTest, AFailedWriteLeavesThePartAsItWas) {
  // A file where the Textures folder should be: the write cannot happen.
  fs::WriteTextAtomic(UtilsPersistence::SavedTexturesPath(), "not a folder");
  test::ObjectEventLog painted(bus().PartPaintedEvent);
  const std::shared_ptr<Texture> old = BodyTexture();
  StartPainting(body);
  // A stroke comes first so that the part already wears the copy, and the cancel at the end has
  // something to undo.
  painter->PaintAtPixel(5, 5);
  EXPECT_FALSE(painter->SaveModifications());
  // The part's data must not name a file that was not written, and nobody may be told the part was
  // painted. The painter stays in paint mode, so cancelling still works after the failure.
  EXPECT_TRUE(BodyLook().TextureName.empty());
  EXPECT_TRUE(painted.objects.empty());
  painter->ExitPaintMode(true);
  EXPECT_EQ(BodyTexture(), old);
}

TEST_F(PaintingTest, AScaled256TextureIsPaintedStretchedAndOtherSizesAreNot) {
  // Doubles the body along x only, so the 256 × 256 texture should become 256 × 2 = 512 wide and
  // stay 256 × 1 = 256 high.
  UtilsPlaneParts::ApplyScaling(*body, Vec3(1), Vec3(2, 1, 1));
  StartPainting(body);
  ASSERT_NE(painter->PaintingTexture(), nullptr);
  EXPECT_EQ(painter->PaintingTexture()->Width(), 512);
  EXPECT_EQ(painter->PaintingTexture()->Height(), 256);
  // Nothing has been painted yet, and saving still succeeds and records the stretched size.
  ASSERT_TRUE(painter->SaveModifications());
  EXPECT_EQ(BodyLook().TextureWidth, 512);
  EXPECT_EQ(BodyLook().TextureHeight, 256);
  painter->ExitPaintMode(false);

  // The body keeps its doubled scale here, so the 128 × 128 result comes from the texture's size
  // and not from a scale of 1.
  BodyMaterial().mainTexture = std::make_shared<Texture>(128, 128, Color32{9, 9, 9, 255});
  StartPainting(body);
  EXPECT_EQ(painter->PaintingTexture()->Width(), 128);
  EXPECT_EQ(painter->PaintingTexture()->Height(), 128);
}

// Both targets can be selected for painting, but there is nothing to paint on: strokes must pass
// without effect and saving must report false rather than write an empty file.
TEST_F(PaintingTest, APartWithoutTextureOrMeshPaintsNothing) {
  BodyMaterial().mainTexture = nullptr;
  StartPainting(body);
  painter->PaintAtPixel(3, 3);
  EXPECT_EQ(painter->PaintingTexture(), nullptr);
  EXPECT_FALSE(painter->SaveModifications());
  SceneObject* bare = scene().CreateObject("Bare");
  // The target changes while the mode is already Painting, from a part without a texture to an
  // object with no part or renderer at all.
  StartPainting(bare);
  painter->PaintAtPixel(3, 3);
  EXPECT_FALSE(painter->SaveModifications());
  EXPECT_EQ(TextureFiles(), 0u);
}

// Drives the painter through touch input instead of PaintAtPixel, so the path from finger to ray
// to texture coordinate is covered.
TEST_F(PaintingTest, AFingerDraggedOverThePartPaintsWhereTheRayHitsIt) {
  StartPainting(body);
  const Vec2 at = ScreenOf(body->GetTransform().Position());
  Down(at);
  // Each touch step gets its own frame, so the painter sees a press, two moves and a release
  // rather than just the last state.
  RunFrames(1);
  Move(at + Vec2(3, 0));
  RunFrames(1);
  Move(at + Vec2(6, 0));
  RunFrames(1);
  Up();
  RunFrames(1);
  ASSERT_GT(painter->LastStroke().BlockWidth, 0) << "the ray found no texture coordinate";
  EXPECT_EQ(BodyTexture(), painter->PaintingTexture());
  // Which pixel the ray hits depends on the camera and the mesh, so the test takes the position
  // from the stroke's record instead of fixing one.
  const ModifiedPixels& m = painter->LastStroke();
  EXPECT_EQ(BodyTexture()->GetPixel32(m.XStart, m.YStart), (Color32{255, 0, 0, 255}));
}

TEST_F(PaintingTest, ThePaintStickTurnsThePlaneAndEndingGivesItsRotationBack) {
  const Quat before = root->GetTransform().Rotation();
  StartPainting(body);
  VirtualAxes::Set(TexturePainter::kRotateYAxis, 1);
  RunFrames(10);
  // The axis keeps its value until it is set again; left at 1 it would go on turning the plane.
  VirtualAxes::Set(TexturePainter::kRotateYAxis, 0);
  // The rotation now times the inverse of the one before is the turn between them, so the check
  // doesn't depend on how the plane stood at the start.
  const float turned = glm::degrees(glm::angle(root->GetTransform().Rotation() * glm::inverse(before)));
  // Ten frames of 0.02 s make 0.2 s, so the expected turn is 0.2 × rotationSpeed degrees: a speed
  // of 50 would give 10°.
  EXPECT_NEAR(turned, 10 * 0.02f * painter->rotationSpeed, 0.5f);
  // Painting is ended here by a plain mode change, not by ExitPaintMode, and the plane must still
  // get its rotation back.
  modes().SetTouchMode(TouchMode::Default, nullptr);
  EXPECT_NEAR(glm::angle(root->GetTransform().Rotation() * glm::inverse(before)), 0, 1e-4f);
}

TEST_F(PaintingTest, AnActivePlaneChangeDropsTheTargetAndKeepsTheMode) {
  const std::shared_ptr<Texture> old = BodyTexture();
  StartPainting(body);
  painter->PaintAtPixel(8, 8);
  // No frame runs between this call and the checks, so the painter must let go of the part during
  // the call itself.
  ActivePlaneManager::Instance().SetActivePlane(root);
  EXPECT_EQ(painter->Target(), nullptr);
  // The unsaved stroke is undone just as a cancel would undo it, but the mode stays Painting, now
  // with no target.
  EXPECT_EQ(BodyTexture(), old);
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Painting);
}

TEST_F(PaintingTest, PaintOfTheWrongSizeLeavesThePartInItsTemplatesTextureAndPaintingStartsThere) {
  TexturePixels small;
  small.width = small.height = 4;
  // Width × height × 4 channels = 64 bytes, all 9: nearly black, so it couldn't be mistaken for
  // the plain white texture.
  small.rgba.assign(4 * 4 * 4, 9);
  WriteTextureFile(UtilsPersistence::SavedTexturesPath(), "Small", small);
  std::optional<PlaneTreeJsonFormat> plane = PlaneTreePersistence::Instance().CreateJsonFormatFromPlane(root);
  ASSERT_TRUE(plane.has_value());
  // The data claims 256 × 256 for a file of 4 × 4, and loading has to notice the mismatch without
  // failing the whole plane.
  plane->PlaneParts[0].PartPresentationData = {"Small", 256, 256, 32};  // the file holds 4 × 4
  SceneObject* loaded = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(*plane, "wrong size");
  ASSERT_NE(loaded, nullptr);
  const auto& texture = loaded->GetComponentInChildren<MeshRenderer>()->sharedMaterial->mainTexture;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Name(), GlobalNames::PlainPartTextureName);
  StartPainting(loaded);
  ASSERT_NE(painter->PaintingTexture(), nullptr);
  EXPECT_EQ(painter->PaintingTexture()->Width(), 256);
  // White shows that the painter's copy was made from the template's texture and not from the
  // bytes of the rejected file.
  EXPECT_EQ(painter->PaintingTexture()->GetPixel32(0, 0), (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace sw
