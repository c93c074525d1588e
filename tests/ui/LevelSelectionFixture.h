/*
 * Prepares a level selection that tests can drive by taps: progress goes into the player data
 * file, level scenes come from a source held in memory, and OpenSelection builds a scene with the
 * selection and the dialog. A test writes its progress first and opens the selection afterwards,
 * then looks up buttons by name through the manager of the running scene. Because OpenSelection
 * replaces the scene, buttons and panels fetched before it must be fetched again. The static
 * SceneSwapData carries state from one scene to the next and is reset around each test.
 */
#pragma once
// The level selection as shipped (Templates/UI/LevelSelection with the dialog) in a headless
// scene, over a player data file the test writes, with tiny level scenes of the test's own.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "economy/WorkshopUi.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "progress/SceneSwapData.h"
#include "ui/LevelGO.h"
#include "ui/LevelProgressGUIManager.h"
#include "ui/WorldGO.h"

namespace sw::testing {

inline LevelData Level(std::string name, std::vector<std::string> requires_ = {}, bool completed = false) {
  LevelData level;
  level.Name = std::move(name);
  level.UnlockRequirements = std::move(requires_);
  level.Completed = completed;
  return level;
}

inline WorldData World(std::string name, std::vector<LevelData> levels,
                       std::vector<std::string> requires_ = {}, std::string productID = "", int cost = 0) {
  WorldData world;
  world.Name = std::move(name);
  world.Levels = std::move(levels);
  world.UnlockRequirements = std::move(requires_);
  world.ProductID = std::move(productID);
  world.UnlockCost = cost;
  // Starts false for a world without levels, as the loop below would otherwise leave it completed.
  // With A1 completed and A2 not, it goes true, true, false.
  world.Completed = !world.Levels.empty();
  for (const LevelData& l : world.Levels) world.Completed = world.Completed && l.Completed;
  return world;
}

// Scenes served by the test: name -> the scene file's text.
class TestScenes : public AssetSource {
 public:
  // The transparent comparison lets LoadText look up a string_view without building a string.
  std::map<std::string, std::string, std::less<>> scenes;
  std::string SourceName() const override { return "test scenes"; }
  std::optional<std::string> LoadText(std::string_view folder, std::string_view name) const override {
    if (folder != "Scenes") return std::nullopt;
    const auto it = scenes.find(name);
    if (it == scenes.end()) return std::nullopt;
    return it->second;
  }
};

class LevelSelectionFixture : public GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    SceneSwapData::Reset();
    scenes_ = std::make_shared<TestScenes>();
    // The fixture keeps its own pointer to the source, so scenes added later in a test are found
    // as well.
    Assets::AddSource(scenes_);
  }
  void TearDown() override {
    // Sources are registered through static calls, so one left behind would serve this test's
    // scenes to the next test.
    Assets::RemoveSource(scenes_.get());
    SceneSwapData::Reset();
    GameUiFixture::TearDown();
  }

  // A level scene that loads: one empty object.
  void AddLevelScene(const std::string& name) {
    scenes_->scenes[name] = R"({"objects": [{"name": "Ground", "components": []}]})";
  }
  void AddSceneText(const std::string& name, std::string text) { scenes_->scenes[name] = std::move(text); }

  // Writes a whole new record, so player data other than money and progress goes back to its
  // defaults.
  void WriteProgress(std::vector<WorldData> worlds, float money = 100) {
    PlayerData data;
    data.Money = money;
    data.Progress.Worlds = std::move(worlds);
    fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(data));
  }

  // An empty scene named `sceneName` with the selection and the dialog, after its first frame;
  // `toPlay`: entered to play, so the selection shows.
  LevelProgressGUIManager& OpenSelection(const std::string& sceneName = "Workshop", bool toPlay = true) {
    // With `toPlay` false the flag is left as it is, not cleared, so a test can set it beforehand.
    if (toPlay) SceneSwapData::OpenSelection = true;
    Engine::Get().ResetScene(sceneName);
    GetScene().Instantiate(Templates::Get("Templates/UI/LevelSelection"))->SetName("LevelSelection");
    PlaceDialog();
    Frame();
    return *LevelProgressGUIManager::Instance();
  }
  LevelProgressGUIManager& Manager() { return *LevelProgressGUIManager::Instance(); }
  LevelGO& LevelButton(const std::string& name) {
    LevelGO* level = Manager().Level(name);
    EXPECT_NE(level, nullptr) << name;
    return *level;
  }
  WorldGO& WorldButton(const std::string& name) {
    WorldGO* world = Manager().World(name);
    EXPECT_NE(world, nullptr) << name;
    return *world;
  }
  // An unset reference counts as not shown, and so does an object under an inactive parent.
  static bool Shown(const ObjectRef<SceneObject>& ref) { return ref.Get() && ref.Get()->ActiveInHierarchy(); }
  void TapObject(const SceneObject& object) { TapWidget(ObjectRefPath(&object)); }
  // Finds the text in a closed dialog too and then gives the last question, so check DialogOpen
  // first.
  std::string DialogText() {
    SceneObject* q = GetScene().Find("ConfirmationDialog/Window/Question", true);
    return q ? q->GetComponent<Text>()->text : "";
  }
  bool DialogOpen() { return Active("ConfirmationDialog"); }
  static std::string FirstText(Component& button) {
    const Text* t = WorkshopUi::FirstText(button.Object());
    return t ? t->text : "";
  }

 private:
  std::shared_ptr<TestScenes> scenes_;
};

}  // namespace sw::testing
