// The workshop tried as a player would: resources/Scripts/WorkshopFirstPlane.json played into the
// "Workshop" scene headless, frame by frame as the game runs it, with a window drawn offscreen for
// its screenshot. The part shop and the part menu come later; until then ScriptedWorkshopHands
// stands in for them, doing what their buttons will do when the script sets its request axes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "WorkshopTestSupport.h"
#include "plane/PartId.h"
#include "plane/RudderPart.h"
#include "platform/render/EventPump.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/UiRuntime.h"

namespace sw::test {
namespace {

// The catalogue entries the script asks for, by the number it sets on a request axis.
const char* const kCatalogue[] = {"", "S_PaperBody", "L_PaperWing", "R_PaperFlap", "L_TailPlane"};

// Reads the script's request axes once per frame:
//   "WorkshopScript.NewGhost" = n   the shop's part button: a ghost of catalogue entry n, PartPlacing
//   "WorkshopScript.Move" = n       the part menu's move button on the last placed part of entry n
//   "WorkshopScript.Bind" = n       the part menu's bind button on it (ControlBinding)
// and sets the axis back to 0.
class ScriptedWorkshopHands {
 public:
  void Step() {
    if (int n = Take("WorkshopScript.NewGhost")) NewGhost(kCatalogue[n]);
    if (int n = Take("WorkshopScript.Move")) Select(TouchMode::PartPlacing, n);
    if (int n = Take("WorkshopScript.Bind")) Select(TouchMode::ControlBinding, n);
  }

 private:
  static int Take(const char* axis) {
    const int n = static_cast<int>(VirtualAxes::Get(axis));
    if (n != 0) VirtualAxes::Set(axis, 0);
    return n >= 0 && n < static_cast<int>(std::size(kCatalogue)) ? n : 0;
  }
  void NewGhost(std::string_view entry) {
    PartPlacer& placer = *PartPlacer::Instance();
    switch (entry[0]) {
      case 'S':
        placer.CreateStructuralInstantiationGhost(Body(entry).PlanePartButtonData.PlanePartData);
        break;
      case 'L': {
        const LiftPartButtonData w = Wing(entry);
        placer.CreateInstantiationGhost(w.LiftPartData, w.PlanePartButtonData.PlanePartData);
        break;
      }
      case 'R': {
        const RudderPartButtonData r = Rudder(entry);
        placer.CreateInstantiationGhost(r.RudderPartData, r.PlanePartButtonData.PlanePartData);
        break;
      }
    }
    CurrentTouchMode::Instance().SetTouchMode(TouchMode::PartPlacing, nullptr);
  }
  void Select(TouchMode mode, int n) {
    const std::string templateName = std::string(kCatalogue[n]).substr(2);
    SceneObject* last = nullptr;
    if (SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root)
      root->VisitSubtree([&](SceneObject& o) {
        if (auto* p = o.GetComponent<PlanePart>(); p && p->data.TemplateName == templateName) last = &o;
        return true;
      });
    ASSERT_NE(last, nullptr) << "the plane has no " << templateName;
    CurrentTouchMode::Instance().SetTouchMode(mode, last);
  }
};

class WorkshopScriptTest : public WorkshopFixture {
 protected:
  // The script with its screenshot written to `shot`.
  std::string ScriptCopy(const std::string& shot) {
    Json script =
        Json::parse(fs::ReadText(std::string(SW_RESOURCE_DIR) + "/Scripts/WorkshopFirstPlane.json"));
    for (Json& step : script["steps"])
      if (step.contains("screenshot")) step["screenshot"] = shot;
    const std::string path = data().File("WorkshopFirstPlane.json");
    fs::WriteTextAtomic(path, script.dump());
    return path;
  }
  const TempFolder& data() const { return folder_; }

 private:
  TempFolder folder_;
};

// Pixels of the picture that are clearly green or clearly red.
struct Tints {
  int green = 0, red = 0;
};
Tints CountTints(const Texture& picture) {
  Tints t;
  const auto px = picture.Data();
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const int r = px[i], g = px[i + 1], b = px[i + 2];
    if (g > 110 && r < g / 2 && b < g / 2) ++t.green;
    if (r > 110 && g < r / 3 && b < r / 3) ++t.red;
  }
  return t;
}

TEST_F(WorkshopScriptTest, APlayerBuildsABoundPlaneInTheWorkshop) {
  std::string why;
  std::unique_ptr<Window> window = Window::TryOpenOffscreen(kWidth, kHeight, &why);
  const std::string shot = data().File("workshop-ghost.png");
  Engine::Get().LoadSceneNow("Workshop");
  UiRuntime ui(ScriptCopy(shot));
  ScriptedWorkshopHands hands;
  for (int frame = 0; frame < 2000 && !Engine::Get().QuitRequested(); ++frame) {
    EventPump::Pump();
    ui.BeforeFrame();
    hands.Step();
    Engine::Get().Frame(0);
    if (window) {
      Renderer::Render(Engine::Get().ActiveScene());
      ui.AfterRender();
      Renderer::Present();
    }
  }
  for (const std::string& failure : ui.ScriptFailures()) ADD_FAILURE() << failure;
  EXPECT_TRUE(ui.ScriptFinished());
  ASSERT_TRUE(Engine::Get().QuitRequested()) << "the script runs to its end";

  // The plane it built: body → wing, turned nose up; wing → flap, on the A button, inverted.
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<PlanePart>()->data.TemplateName, "PaperBody");
  std::vector<PlanePart*> parts = root->GetComponentsInChildren<PlanePart>();
  ASSERT_EQ(parts.size(), 3u) << "body, wing and flap; the held tail plane was cancelled";
  SceneObject& wing = parts[1]->Object();
  SceneObject& flap = parts[2]->Object();
  EXPECT_EQ(parts[1]->data.TemplateName, "PaperWing");
  EXPECT_EQ(wing.GetTransform().Parent(), &root->GetTransform());
  EXPECT_NEAR(WrapDegrees180(wing.GetTransform().LocalEulerAngles().z), 8, 2) << "turned by the two fingers";
  EXPECT_NEAR(wing.GetTransform().LocalPosition().x, 0.05f, 0.03f) << "dragged onto the body, put back there";
  EXPECT_NEAR(wing.GetTransform().LocalPosition().y, 0.085f, 0.03f);
  EXPECT_EQ(wing.GetTransform().LocalPosition().z, 0);
  EXPECT_EQ(parts[2]->data.TemplateName, "PaperFlap");
  EXPECT_EQ(flap.GetTransform().Parent(), &wing.GetTransform());
  EXPECT_EQ(parts[2]->data.UIAxisName, "AButton");
  EXPECT_TRUE(parts[2]->data.InvertAxis);
  std::set<std::string> ids;
  for (PlanePart* p : parts) {
    EXPECT_TRUE(IsPartIDForm(p->data.PartID));
    ids.insert(p->data.PartID);
  }
  EXPECT_EQ(ids.size(), parts.size());

  // The picture taken while the tail plane was held shows green and red tints.
  if (!window) GTEST_SKIP() << "no GL context here for the screenshot: " << why;
  ASSERT_TRUE(std::filesystem::exists(shot));
  const Tints tints = CountTints(Texture::LoadPng(shot));
  EXPECT_GT(tints.green, 400);
  EXPECT_GT(tints.red, 400);
  if (const char* keep = std::getenv("SKYWRIGHT_WORKSHOP_SHOT"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace sw::test
