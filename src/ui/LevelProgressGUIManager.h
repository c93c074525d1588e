#pragma once
// The level selection: an overlay of the workshop with a button per world of the player's
// progress and, for the world chosen, a panel of its level buttons. Which worlds and levels are
// open follows the access rules of the progress (bought, unlocked, required levels completed);
// locked worlds can be bought with crystals through the shared purchase panel.
//
// One per scene: the first to wake is the instance, a later one destroys its own object. Before
// its first frame it reads the progress, builds every button and applies the progress to them.
// The overlay shows at once when the workshop was opened to play (SceneSwapData::OpenSelection)
// or after a level (SceneSwapData::LastPlayedLevel), never in a tutorial scene. A product bought
// anywhere refreshes the buttons; any touch-mode change hides the overlay.
//
// A progress that names a world or level twice, or a requirement that names no world or level,
// stops the building or the refresh: the error is logged and written in the overlay (errorText),
// and the buttons built so far stay closed.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

class Button;
class GuiHider;
class LevelGO;
class Scrollbar;
class SceneObject;
class Text;
class WorldGO;

// The widgets of the world purchase panel, shared by every world.
struct UnlockWorldPanel {
  ObjectRef<SceneObject> panel;
  ObjectRef<Button> unlockButton;
  ObjectRef<Text> unlockCostText;  // "-{0}" crystals
  ObjectRef<Text> questionText;    // optional: "Unlock <world> for <n> crystals"
};

class LevelProgressGUIManager : public Component {
 public:
  SW_COMPONENT(LevelProgressGUIManager)

  // Where a world's level panel template keeps the parent of its level buttons.
  static constexpr std::string_view kLevelButtonsPath = "ButtonsArea/LevelsScrollView/Viewport/LevelButtons";
  static constexpr float kWorldScrollDelay = 0.1f;  // seconds after building before the list scrolls back

  ObjectRef<SceneObject> worldButtonTemplate;  // carries a WorldGO
  ObjectRef<SceneObject> worldButtonContainer;
  ObjectRef<SceneObject> levelsPanelTemplate;  // carries a GuiHider and kLevelButtonsPath
  ObjectRef<SceneObject> levelButtonTemplate;  // carries a LevelGO
  ObjectRef<SceneObject> levelsPanelsContainer;
  ObjectRef<Scrollbar> worldsScrollbar;  // optional
  UnlockWorldPanel unlockWorldPanel;
  ObjectRef<Text> errorText;  // optional: why the selection cannot be shown

  // The overlay's own hider (on this object).
  Handle<GuiHider> guiHider;
  std::map<std::string, Handle<WorldGO>, std::less<>> worldsDict;
  std::map<std::string, Handle<LevelGO>, std::less<>> levelsDict;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The scene's manager; never creates one.
  static LevelProgressGUIManager* Instance();

  // Creates the world buttons, their level panels and the level buttons. Throws ProgressError for
  // a world or level name used twice.
  void GenerateButtons(const Progress& progress, std::map<std::string, Handle<WorldGO>, std::less<>>& worlds,
                       std::map<std::string, Handle<LevelGO>, std::less<>>& levels);
  // Applies the progress to the buttons: records, bought and unlocked worlds, playable levels, and
  // opens a world when none is showing (the last played level's, else the one opened last, else
  // the first). Throws ProgressError for a requirement that names no world or level button.
  void RefreshGUI(const Progress& progress, std::map<std::string, Handle<WorldGO>, std::less<>>& worlds,
                  std::map<std::string, Handle<LevelGO>, std::less<>>& levels);
  // Reads the progress again and refreshes; errors are reported as the class comment says.
  void RefreshGUI();
  void HideWorldGuis();
  // Puts the world list's and the level panels' scrollbars back where SceneSwapData has them and
  // keeps them there from then on (kWorldScrollDelay after building).
  void SetWorldScroll();

  // The overlay.
  void ShowSelection();
  void HideSelection();
  bool IsShowingSelection() const;

  // Shows a world's level panel by name; false when there is no such world button.
  bool ShowWorld(std::string_view worldName);
  // The world whose level panel is showing, or nullptr.
  WorldGO* ShowingWorld() const;
  WorldGO* World(std::string_view name) const;
  LevelGO* Level(std::string_view name) const;

 private:
  void Report(const std::string& what);
  void OpenDefaultWorld(const Progress& progress);

  inline static Handle<LevelProgressGUIManager> instance_{};
  // Each level panel's scrollbars, put back where they were once the lists are laid out.
  std::vector<std::pair<std::string, Handle<Scrollbar>>> levelScrollbars_;
  bool built_ = false;
};

}  // namespace sw
