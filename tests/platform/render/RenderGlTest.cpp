// Drawing into render targets and reading the pixels back.
#include <memory>

#include "GlFixture.h"
#include "Palette.h"
#include "platform/core/Scene.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderError.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace sw {
namespace {

using namespace palette;

class RenderGl : public GlTest {
 protected:
  // An unlit object of `mesh` at the origin; a camera 0.45 in front with a 90° view sees a unit
  // quad fill its whole picture.
  MeshRenderer* Unlit(const char* mesh, std::shared_ptr<Texture> texture = nullptr) {
    MeshRenderer* r = scene().CreateObject(mesh)->AddComponent<MeshRenderer>();
    r->SetMesh(MeshLibrary::Get(mesh), mesh);
    auto m = std::make_shared<Material>();
    m->shader = "Unlit";
    m->mainTexture = std::move(texture);
    r->SetSharedMaterial(m);
    return r;
  }
};

TEST_F(RenderGl, SolidClearReadsBackEveryPixel) {
  Camera* c = SolidCamera({0.2f, 0.4f, 0.6f, 1});
  RenderTarget target(48, 20);
  Renderer::RenderCamera(scene(), *c, &target);
  const Texture pixels = target.ReadPixels();
  ASSERT_EQ(pixels.Width(), 48);
  ASSERT_EQ(pixels.Height(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 48; ++x)
      ASSERT_TRUE(Near(pixels.GetPixel32(x, y), {51, 102, 153, 255}, 1))
          << x << "," << y << " " << pixels.GetPixel32(x, y);
}

TEST_F(RenderGl, TexturesShowUprightAndUnmirrored) {
  auto texture = std::make_shared<Texture>(2, 2);
  texture->SetPixel32(0, 0, kRed);    // u = 0, v = 0: bottom left
  texture->SetPixel32(1, 0, kGreen);  // bottom right
  texture->SetPixel32(0, 1, kBlue);   // top left
  texture->SetPixel32(1, 1, kWhite);
  texture->SetFilter(FilterMode::Point);
  Unlit("Quad", texture);
  Camera* c = SolidCamera({0, 0, 0, 1}, {0, 0, -0.45f}, 90);

  Texture shot = Renderer::Capture(scene(), *c, 64, 64);
  EXPECT_EQ(shot.GetPixel32(16, 16), kRed) << "row 0 of a read-back is the bottom of the picture";
  EXPECT_EQ(shot.GetPixel32(48, 16), kGreen) << "+x is to the right";
  EXPECT_EQ(shot.GetPixel32(16, 48), kBlue);
  EXPECT_EQ(shot.GetPixel32(48, 48), kWhite);

  // Changing pixels on the CPU reaches the next draw.
  texture->Fill(kBlue);
  shot = Renderer::Capture(scene(), *c, 64, 64);
  EXPECT_EQ(shot.GetPixel32(48, 16), kBlue);
}

TEST_F(RenderGl, RegionChangesUploadJustTheirRectangleAndReachTheNextDraw) {
  auto texture = std::make_shared<Texture>(4, 4, kRed);
  texture->SetFilter(FilterMode::Point);
  Unlit("Quad", texture);
  Camera* c = SolidCamera({0, 0, 0, 1}, {0, 0, -0.45f}, 90);
  Texture shot = Renderer::Capture(scene(), *c, 64, 64);  // the whole texture is on the GPU now
  ASSERT_EQ(shot.GetPixel32(8, 8), kRed);
  // Two blocks written behind the texture's back and marked as regions: both reach the GPU,
  // the pixels between them (inside the rectangle around both, unchanged) and outside stay.
  std::uint8_t* p = texture->PixelsForRegionEdit().data();
  const auto paint = [&](int x, int y, Color32 colour) {
    std::uint8_t* q = p + 4 * (y * 4 + x);
    q[0] = colour.r, q[1] = colour.g, q[2] = colour.b, q[3] = colour.a;
  };
  paint(0, 0, kGreen);
  texture->ApplyRegion(0, 0, 1, 1);
  paint(3, 3, kBlue);
  texture->ApplyRegion(3, 3, 1, 1);
  texture->ApplyRegion(-5, 9, 2, 2);  // wholly outside: nothing
  shot = Renderer::Capture(scene(), *c, 64, 64);
  EXPECT_EQ(shot.GetPixel32(8, 8), kGreen);
  EXPECT_EQ(shot.GetPixel32(56, 56), kBlue);
  EXPECT_EQ(shot.GetPixel32(24, 24), kRed);
  EXPECT_EQ(shot.GetPixel32(56, 8), kRed);
  // A whole-texture change after region marks uploads everything again.
  texture->Fill(kWhite);
  shot = Renderer::Capture(scene(), *c, 64, 64);
  EXPECT_EQ(shot.GetPixel32(8, 8), kWhite);
  EXPECT_EQ(shot.GetPixel32(56, 56), kWhite);
}

TEST_F(RenderGl, TintMultipliesAndCullingMaskHidesLayers) {
  MeshRenderer* box = Unlit("Box");
  box->tint = Color(1, 0, 0, 1);
  Camera* c = SolidCamera({0, 0, 0, 1}, {0, 0, -1.2f}, 90);
  EXPECT_EQ(Renderer::Capture(scene(), *c, 32, 32).GetPixel32(16, 16), kRed);
  EXPECT_GT(Renderer::LastStats().drawCalls, 0);

  box->Object().SetLayer(5);
  c->cullingMask = ~(1 << 5);
  EXPECT_EQ(Renderer::Capture(scene(), *c, 32, 32).GetPixel32(16, 16), kBlack);
  c->cullingMask = -1;
  box->SetEnabled(false);
  EXPECT_EQ(Renderer::Capture(scene(), *c, 32, 32).GetPixel32(16, 16), kBlack);
}

TEST_F(RenderGl, MirroredPlacementsStillShowTheirFront) {
  // A quad has one face: drawn with the wrong winding after mirroring, it would be culled away.
  MeshRenderer* quad = Unlit("Quad");
  quad->GetTransform().SetLocalScale({-1, 1, 1});  // a mirrored part (a wing on the other side)
  Camera* c = SolidCamera({0, 0, 0, 1}, {0, 0, -2});
  EXPECT_EQ(Renderer::Capture(scene(), *c, 32, 32).GetPixel32(16, 16), kWhite);
}

TEST_F(RenderGl, LitFacesTurnedToTheSunAreBrighter) {
  MeshRenderer* box = scene().CreateObject("Box")->AddComponent<MeshRenderer>();
  box->SetMesh(MeshLibrary::Get("Box"), "Box");
  box->GetTransform().SetEulerAngles({0, 45, 0});  // two faces towards the camera, left and right
  SceneObject* sun = scene().CreateObject("Sun");
  sun->GetTransform().SetEulerAngles({0, 90, 0});  // light travels along +x: lights the −x faces
  sun->AddComponent<Light>();
  Camera* c = SolidCamera({0, 0, 0, 1}, {0, 0, -3});
  const Texture shot = Renderer::Capture(scene(), *c, 64, 64);
  const Color32 left = shot.GetPixel32(24, 32), right = shot.GetPixel32(40, 32);
  EXPECT_GT(left.r, right.r + 40) << left << " vs " << right;
  EXPECT_GT(right.r, 40) << "faces away from the sun still get the ambient light";
}

TEST_F(RenderGl, LinesAndParticlesDrawOverTheBackground) {
  LineRenderer* line = scene().CreateObject("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{-5, 0, 0}, {5, 0, 0}});
  line->startWidth = line->endWidth = 0.5f;
  Camera* c = SolidCamera({0, 0, 0, 1});
  Texture shot = Renderer::Capture(scene(), *c, 64, 64);
  EXPECT_GT(shot.GetPixel32(5, 32).r, 200) << "the line crosses the middle";
  EXPECT_EQ(shot.GetPixel32(5, 5), kBlack);
  line->SetEnabled(false);

  SceneObject* o = scene().CreateObject("Sparks");
  ParticleSystem* ps = o->AddComponent<ParticleSystem>();
  ps->Stop(true);
  ps->shapeRadius = 0;
  ps->shapeAngle = 0;
  ps->startSpeed = 0;
  ps->startSize = 3;
  ps->Emit(5);
  shot = Renderer::Capture(scene(), *c, 64, 64);
  EXPECT_GT(shot.GetPixel32(32, 32).r, 100) << shot.GetPixel32(32, 32);
  EXPECT_EQ(shot.GetPixel32(2, 2), kBlack) << "the soft spot fades out before its edge";
}

TEST_F(RenderGl, FrameRunsTheOverlayAfterTheScene) {
  Screen::SetSize(40, 30);
  SolidCamera({0, 0, 1, 1});
  int seenWidth = 0, seenHeight = 0;
  Subscription overlay = Renderer::Overlay().Subscribe([&](int w, int h) {
    seenWidth = w;
    seenHeight = h;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  Renderer::Render(scene());
  EXPECT_EQ(seenWidth, 40);
  EXPECT_EQ(seenHeight, 30);
  const Texture frame = Renderer::ReadFrame();
  ASSERT_EQ(frame.Width(), 40);
  EXPECT_EQ(frame.GetPixel32(5, 5), (Color32{255, 0, 255, 255})) << "the overlay drew last";
  EXPECT_EQ(frame.GetPixel32(30, 25), kBlue);
  EXPECT_EQ(Renderer::LastStats().cameras, 1);
  Renderer::Present();  // to the offscreen window: must not fail
}

TEST_F(RenderGl, CamerasWithTargetsDrawIntoThem) {
  Screen::SetSize(16, 16);
  Camera* screenCamera = SolidCamera({1, 0, 0, 1});
  Camera* preview = SolidCamera({0, 1, 0, 1});
  preview->targetTexture = std::make_shared<RenderTarget>(8, 8);
  preview->depth = -1;
  Renderer::Render(scene());
  EXPECT_EQ(Renderer::ReadFrame().GetPixel32(8, 8), kRed);
  EXPECT_EQ(preview->targetTexture->ReadPixels().GetPixel32(4, 4), kGreen);
  EXPECT_EQ(Renderer::LastStats().cameras, 2);
  (void)screenCamera;
}

}  // namespace
}  // namespace sw
