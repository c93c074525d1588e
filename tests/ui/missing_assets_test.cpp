// Missing files do not stop the game: a scene naming a picture, a paint texture, a sound and a
// mesh that are not there, in a resources folder without the widget font, loads, runs and draws
// its widgets, and each missing file is logged exactly once.
//
// The widget font is read once per run, so the scene runs in a child process of its own (a
// re-executed test program), which reports each fault on stderr and exits with their number.
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameUiFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiPainter.h"

namespace sw {
namespace {

struct MissingAsset {
  const char* what;
  const char* logged;  // the words of the one message that names it
};

constexpr MissingAsset kMissing[] = {
    {"widget font", "DejaVuSans.ttf could not be loaded"},
    {"image sprite", "no texture named 'NoSuchSprite'"},
    {"material texture", "no texture named 'NoSuchPaint'"},
    {"sound clip", "Sound 'NoSuchSound'"},
    {"mesh", "no mesh named 'NoSuchMesh'"},
};

constexpr const char* kScene = R"({"objects": [
  {"name": "Wreck", "components": [{"type": "MeshRenderer", "mesh": "NoSuchMesh"}]},
  {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "Box",
      "material": {"color": [0.8, 0.4, 0.1, 1], "texture": "NoSuchPaint"}}]},
  {"name": "Engine", "components": [{"type": "AudioSource", "clip": "NoSuchSound", "loop": true,
      "playOnAwake": true}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Badge", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [20, 20], "sizeDelta": [200, 80]},
      {"type": "Image", "sprite": "NoSuchSprite"}]},
    {"name": "Title", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [20, 120], "sizeDelta": [400, 60]},
      {"type": "Text", "text": "Still here", "fontSize": 40}]}]}
]})";

constexpr int kFrames = 5;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Lays the widgets out into an ImGui draw list as the game does before handing it to GL; the
// number of vertices drawn.
int DrawWidgets(Scene& scene) {
  UiFont::Ensure();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1280, 720);
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  UiPainter painter(*ImGui::GetBackgroundDrawList());
  UiSystem::Of(scene).Draw(painter);
  ImGui::Render();
  return ImGui::GetDrawData()->TotalVtxCount;
}

class MissingAssetsTest : public testing::GameUiFixture {
 protected:
  // Runs the scene from a resources folder holding nothing else; the number of faults found.
  int RunScene() {
    test::TempFolder root;
    fs::CreateDirectories(root.File("Scenes"));
    std::ofstream(root.File("Scenes/MissingAssets.json")) << kScene;
    Resources::SetRoot(root.Path());
    Log::SetEchoToStderr(false);
    Log::StartCapture();

    int faults = 0;
    auto fault = [&faults](const std::string& what) {
      std::fprintf(stderr, "FAULT: %s\n", what.c_str());
      ++faults;
    };
    int vertices = 0;
    try {
      Engine::Get().LoadSceneNow("MissingAssets");
      for (int i = 0; i < kFrames; ++i) {
        Frame();
        vertices = DrawWidgets(GetScene());
      }
    } catch (const std::exception& e) {
      fault(std::string("the game stopped: ") + e.what());
    }
    const std::string log = Log::StopCapture();

    for (const MissingAsset& m : kMissing) {
      const std::size_t n = Count(log, m.logged);
      if (n != 1) fault(std::string(m.what) + ": logged " + std::to_string(n) + " times");
    }
    Scene& scene = GetScene();
    if (scene.Name() != "MissingAssets") fault("the scene did not stay loaded");
    if (SceneObject* wreck = scene.Find("Wreck"); !wreck || wreck->GetComponent<MeshRenderer>()->mesh)
      fault("the renderer of the missing mesh is not there without a mesh");
    if (SceneObject* crate = scene.Find("Crate");
        !crate || crate->GetComponent<MeshRenderer>()->sharedMaterial->mainTexture)
      fault("the crate is not drawn in its plain colour");
    if (SceneObject* engine = scene.Find("Engine"); !engine || engine->GetComponent<AudioSource>()->Clip() ||
                                                    engine->GetComponent<AudioSource>()->IsPlaying())
      fault("the source of the missing sound is not silent");
    if (SceneObject* title = scene.Find("Canvas/Title");
        !title || title->GetComponent<Text>()->PreferredSize().x <= 0)
      fault("the title has no width in the stand-in font");
    if (vertices == 0) fault("no widget was drawn");
    if (faults) std::fprintf(stderr, "in the log:\n%s\n", log.c_str());
    return faults;
  }
};

TEST_F(MissingAssetsTest, EachMissingFileIsLoggedOnceAndTheSceneRunsOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child closes the scene before it exits, so no object outlives the engine's registries.
  auto run = [this] {
    const int faults = RunScene();
    TearDown();
    std::exit(faults);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sw
