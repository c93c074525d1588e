// A painted premade plane, drawn as the game draws it: the painted part wears the texture its
// record names. The premade's paint is swapped for a solid magenta one of the same size, which
// nothing else in the picture has.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "shared/GlobalNames.h"
#include "shared/TextureFile.h"

namespace sw {
namespace {

constexpr int kWidth = 320, kHeight = 200;

class PaintScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window_ = Window::TryOpenOffscreen(kWidth, kHeight, &why);
    if (!window_) GTEST_SKIP() << "no GL context here: " << why;
    Resources::SetRoot(SW_RESOURCE_DIR);
    Templates::ClearCache();
    PersistentDirectory::Set(data_.Path());
    PreferenceStore::Reopen(data_.File("preferences.sqlite"));
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);
    Engine::Get().LoadSceneNow("PartPreview");
  }
  void TearDown() override {
    Engine::Get().Reset();
    window_.reset();
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Resources::SetRoot("");
    Templates::ClearCache();
  }

  // The shipped premade plane `name` with its painted part's texture replaced by solid magenta
  // (or, with `painted` false, with no paint at all).
  static PlaneTreeJsonFormat Premade(const std::string& name, bool painted) {
    const std::string folder = fs::Join(Resources::Root(), GlobalNames::ResourcesPremadePlanesRelativePath);
    PlaneTreeJsonFormat plane = PlaneTreePersistence::Instance().LoadPlaneTreeJson(folder, name);
    int paints = 0;
    for (PlanePartData& part : plane.PlaneParts) {
      PartPresentationData& look = part.PartPresentationData;
      if (look.TextureName.empty()) continue;
      ++paints;
      if (!painted) {
        look = {};
        continue;
      }
      TexturePixels magenta;
      magenta.width = static_cast<int>(look.TextureWidth);
      magenta.height = static_cast<int>(look.TextureHeight);
      for (int i = 0; i < magenta.width * magenta.height; ++i)
        magenta.rgba.insert(magenta.rgba.end(), {255, 0, 255, 255});
      look.TextureName = "Magenta";
      WriteTextureFile(UtilsPersistence::SavedTexturesPath(), look.TextureName, magenta);
    }
    EXPECT_GT(paints, 0) << name << " has no painted part";
    return plane;
  }

  // Builds the plane in front of the preview camera, lets it settle and counts the picture's
  // magenta pixels.
  int MagentaPixels(const PlaneTreeJsonFormat& plane) {
    Engine& engine = Engine::Get();
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane, "the premade");
    root->GetTransform().SetPosition(Vec3(0, 1.6f, 0));
    for (int i = 0; i < 3; ++i) engine.Frame(0);
    Camera* camera = Camera::Main(engine.ActiveScene());
    EXPECT_NE(camera, nullptr);
    if (!camera) return 0;
    const Texture picture = Renderer::Capture(engine.ActiveScene(), *camera, kWidth, kHeight);
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const Color32 c = picture.GetPixel32(x, y);
        if (c.r > 60 && c.b > 60 && c.g * 3 < std::min(c.r, c.b)) ++count;
      }
    return count;
  }

  std::unique_ptr<Window> window_;
  test::TempFolder data_;
};

TEST_F(PaintScreenshotTest, APaintedPremadePlaneShowsItsPaint) {
  for (const char* name : {"Dart", "Biplane", "Interceptor"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(MagentaPixels(Premade(name, true)), 20);
    Engine::Get().LoadSceneNow("PartPreview");
    EXPECT_EQ(MagentaPixels(Premade(name, false)), 0);
    Engine::Get().LoadSceneNow("PartPreview");
  }
}

}  // namespace
}  // namespace sw
