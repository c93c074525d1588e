// The sun's shadows: a box above a white ground darkens the ground where the sun is hidden from
// it, with shadows on and only then; scenery in the sun looks the same either way (no surface
// shadows itself); blended and unlit meshes cast nothing.
#include <memory>

#include "GlFixture.h"
#include "Palette.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkyAndGround.h"

namespace sw {
namespace {

constexpr int kSize = 128;

class ShadowTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    PostProcessing::Reset();
    SceneObject* world = scene().CreateObject("World");
    SkyAndGround* sky = world->AddComponent<SkyAndGround>();
    sky->groundTexture = "White";
    sky->groundColor = {0.5f, 0.5f, 0.5f, 1};  // lit well below white, so the sun's share shows
    sky->fog = false;
    SceneObject* sun = scene().CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({60, 30, 0});  // down and a little aside
    light_ = sun->AddComponent<Light>();
    // Straight down from high above, so the shadow beside the box is in view.
    camera_ = SolidCamera({0, 0, 0, 1}, {0, 40, 0}, 60);
    camera_->GetTransform().SetEulerAngles({90, 0, 0});
  }
  void TearDown() override {
    PostProcessing::Reset();
    GlTest::TearDown();
  }

  MeshRenderer* Box(const Vec3& at) {
    MeshRenderer* r = scene().CreateObject("Box")->AddComponent<MeshRenderer>();
    r->SetMesh(MeshLibrary::Get("Box"), "Box");
    r->GetTransform().SetPosition(at);
    return r;
  }

  Texture Shot(bool shadows) {
    PostProcessing::Shadows().enabled = shadows;
    return Renderer::Capture(scene(), *camera_, kSize, kSize);
  }

  // The pixel showing the ground point under `above` along the sunlight.
  Color32 GroundUnder(const Texture& shot, const Vec3& above) const {
    const Vec3 dir = light_->Direction();
    const Vec3 ground = above + dir * (-above.y / dir.y);
    const Vec4 clip = camera_->ProjectionMatrix(1.0f) * camera_->ViewMatrix() * Vec4(ground, 1);
    const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kSize);
    const int y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kSize);
    EXPECT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << "the shadow is out of the picture";
    return shot.GetPixel32(std::clamp(x, 0, kSize - 1), std::clamp(y, 0, kSize - 1));
  }

  Light* light_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(ShadowTest, ABoxDarkensTheGroundUnderItOnlyWithShadowsOn) {
  // Just above the ground, and as high as a plane flying over it: both leave their shadow.
  for (const float height : {1.5f, 30.0f}) {
    SCOPED_TRACE(height);
    Engine::Get().Reset();
    SetUp();
    const Vec3 at(0, height, 0);
    Box(at);
    const Texture off = Shot(false);
    const Texture on = Shot(true);
    const Color32 corner = on.GetPixel32(4, 4);  // open ground, far from the box
    const Color32 shadowed = GroundUnder(on, at);
    EXPECT_LT(shadowed.r + 40, corner.r) << shadowed << " vs " << corner;
    EXPECT_GT(shadowed.r, 30) << "the shadow keeps the ambient light";
    EXPECT_TRUE(Near(GroundUnder(off, at), off.GetPixel32(4, 4), 3)) << "no shadow with them off";
    EXPECT_TRUE(Near(corner, off.GetPixel32(4, 4), 3)) << "the open ground is as bright either way";
  }
}

TEST_F(ShadowTest, SceneryInTheSunDoesNotShadowItself) {
  // A broad slab of scenery, flat and tilted: it casts into the map and receives from it, and
  // nothing lies above it.
  for (const float tilt : {0.0f, 25.0f}) {
    SCOPED_TRACE(tilt);
    Engine::Get().Reset();
    SetUp();
    MeshRenderer* slab = Box({0, 1, 0});
    slab->GetTransform().SetLocalScale({30, 1, 30});
    slab->GetTransform().SetEulerAngles({tilt, 0, 0});
    const Texture off = Shot(false);
    const Texture on = Shot(true);
    int differing = 0;
    for (int y = 32; y < kSize - 32; ++y)  // the slab fills the middle of the picture
      for (int x = 32; x < kSize - 32; ++x)
        if (!Near(on.GetPixel32(x, y), off.GetPixel32(x, y), 3)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(ShadowTest, BlendedAndUnlitMeshesCastNothing) {
  struct Case {
    const char* name;
    bool transparent;
    const char* shader;
  };
  for (const Case& c : {Case{"blended", true, "Lit"}, Case{"unlit", false, "Unlit"}}) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    SetUp();
    const Vec3 at(0, 3, 0);
    MeshRenderer* box = Box(at);
    auto m = std::make_shared<Material>();
    m->transparent = c.transparent;
    m->shader = c.shader;
    box->SetSharedMaterial(m);
    const Texture on = Shot(true);
    EXPECT_TRUE(Near(GroundUnder(on, at), on.GetPixel32(4, 4), 3));
  }
}

}  // namespace
}  // namespace sw
