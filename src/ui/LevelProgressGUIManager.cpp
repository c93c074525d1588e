/*
 * Builds the selection of worlds and levels from the player's progress and keeps its buttons in
 * step with it. Start runs GenerateButtons once to fill the two name maps, then RefreshGUI copies
 * the progress records into those buttons and works out what is open; a later unlock event runs
 * the refresh alone. The maps hold handles, so lookups have to allow for a button that has gone.
 * SceneSwapData supplies the last level, the last opened world and the scroll positions, and the
 * scrollbar listeners write new positions back to it.
 */
#include "ui/LevelProgressGUIManager.h"

#include <exception>

#include "economy/WorkshopUi.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "progress/ProgressRules.h"
#include "progress/SceneSwapData.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "shared/UiActions.h"
#include "ui/LevelGO.h"
#include "ui/WorldGO.h"

namespace sw {

SW_REGISTER_COMPONENT(LevelProgressGUIManager)
SW_REGISTER_UI_ACTION(LevelProgressGUIManager, ShowSelection)
SW_REGISTER_UI_ACTION(LevelProgressGUIManager, HideSelection)

namespace {

// A fresh copy of `prototype` (usually an inactive template) under `parent`, active, at scale 1.
SceneObject* CreateButtonFrom(Scene& scene, const SceneObject& prototype, SceneObject* parent) {
  SceneObject* copy = scene.Instantiate(prototype, parent ? &parent->GetTransform() : nullptr, false);
  copy->GetTransform().SetLocalScale(Vec3(1));
  copy->SetActive(true);
  return copy;
}

}  // namespace

void LevelProgressGUIManager::Reflect(FieldVisitor& v) {
  v("worldButtonTemplate", worldButtonTemplate);
  v("worldButtonContainer", worldButtonContainer);
  v("levelsPanelTemplate", levelsPanelTemplate);
  v("levelButtonTemplate", levelButtonTemplate);
  v("levelsPanelsContainer", levelsPanelsContainer);
  v("worldsScrollbar", worldsScrollbar);
  v("unlockPanel", unlockWorldPanel.panel);
  v("unlockButton", unlockWorldPanel.unlockButton);
  v("unlockCostText", unlockWorldPanel.unlockCostText);
  v("unlockQuestionText", unlockWorldPanel.questionText);
  v("errorText", errorText);
}

LevelProgressGUIManager* LevelProgressGUIManager::Instance() {
  return instance_.Get();
}

void LevelProgressGUIManager::Awake() {
  // An instance already being destroyed does not count, so a manager that wakes while the old one
  // is going down takes its place instead of destroying itself.
  if (LevelProgressGUIManager* other = instance_.Get();
      other && other != this && !other->IsBeingDestroyed()) {
    GetScene()->Destroy(&Object());
    return;
  }
  instance_ = Handle<LevelProgressGUIManager>(this);
}

void LevelProgressGUIManager::OnDestroy() {
  // Only the current instance clears the handle; a rejected duplicate that is destroyed later must
  // leave the real manager registered.
  if (instance_.Get() == this) instance_ = {};
}

void LevelProgressGUIManager::Start() {
  // A duplicate that asked for its destruction in Awake must not go on to build a second set of
  // buttons or listen to events.
  if (instance_.Get() != this) return;
  guiHider = Handle<GuiHider>(GetComponent<GuiHider>());
  if (SceneObject* panel = unlockWorldPanel.panel.Get()) panel->SetActive(false);
  if (Text* error = errorText.Get()) error->Object().SetActive(false);

  // Matches the word anywhere in the scene's name, with this exact capital: "Tutorial2" counts,
  // "tutorial2" does not.
  const bool tutorial = GetScene()->Name().find("Tutorial") != std::string::npos;
  const bool show = !tutorial && (SceneSwapData::OpenSelection || !SceneSwapData::LastPlayedLevel.empty());
  // The request is used up by one start, even in a tutorial scene that ignores it. LastPlayedLevel
  // is left alone, because OpenDefaultWorld reads it below.
  SceneSwapData::OpenSelection = false;
  if (GuiHider* hider = guiHider.Get()) {
    if (show)
      hider->ShowCanvas();
    else
      hider->HideCanvas();
  }

  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ProductUnlockedEvent, [this] { RefreshGUI(); });
  Listen(bus.TouchModeChangedEvent, [this](TouchMode, SceneObject*) { HideSelection(); });

  try {
    const Progress progress = PlayerDataPersistence::Instance().GetProgress();
    GenerateButtons(progress, worldsDict, levelsDict);
    // Set between the two steps on purpose. If building throws, later refreshes do nothing and the
    // error stays visible; if only the first refresh throws, the buttons exist and the next unlock
    // event can try again.
    built_ = true;
    RefreshGUI(progress, worldsDict, levelsDict);
  } catch (const std::exception& e) {
    Report(e.what());
  }
}

void LevelProgressGUIManager::Report(const std::string& what) {
  Log::Error("level selection: " + what);
  if (Text* error = errorText.Get()) {
    error->text = "The levels cannot be shown:\n" + what;
    error->Object().SetActive(true);
  }
}

// Works in three stages: templates, names, then objects. Each world gets its button, its hidden
// panel and the level buttons inside that panel. Buttons are entered in the maps passed in, but
// the scrollbars go to levelScrollbars_ for SetWorldScroll to pick up.
void LevelProgressGUIManager::GenerateButtons(const Progress& progress,
                                              std::map<std::string, Handle<WorldGO>, std::less<>>& worlds,
                                              std::map<std::string, Handle<LevelGO>, std::less<>>& levels) {
  const SceneObject* worldTemplate = worldButtonTemplate.Get();
  const SceneObject* panelTemplate = levelsPanelTemplate.Get();
  const SceneObject* levelTemplate = levelButtonTemplate.Get();
  if (!worldTemplate || !panelTemplate || !levelTemplate)
    throw ProgressError("the selection's world button, level panel or level button template is not set");
  // Every name is checked before any button is made, so a bad progress leaves no half list.
  {
    // A new key starts at 0, so the first use of a name compares 0 and passes, and the second
    // compares 1 and throws. One level map serves all worlds because level buttons are looked up
    // by name alone: "A1" in two worlds is a duplicate.
    std::map<std::string, int, std::less<>> worldNames, levelNames;
    for (const WorldData& world : progress.Worlds) {
      if (worldNames[world.Name]++ > 0)
        throw ProgressError("the progress has two worlds named " + Quoted(world.Name) +
                            "; world names must be unique");
      for (const LevelData& level : world.Levels)
        if (levelNames[level.Name]++ > 0)
          throw ProgressError("the progress has two levels named " + Quoted(level.Name) +
                              "; level names must be unique over all worlds");
    }
  }
  Scene& scene = *GetScene();
  for (const WorldData& world : progress.Worlds) {
    SceneObject* worldButton = CreateButtonFrom(scene, *worldTemplate, worldButtonContainer.Get());
    worldButton->SetName("World " + world.Name);
    WorldGO* worldGo = worldButton->GetComponent<WorldGO>();
    if (!worldGo) worldGo = worldButton->AddComponent<WorldGO>();
    worldGo->Name = world.Name;
    worldGo->SetData(world);
    WorkshopUi::SetFirstText(*worldButton, world.Name);
    worlds[world.Name] = Handle<WorldGO>(worldGo);

    SceneObject* panel = CreateButtonFrom(scene, *panelTemplate, levelsPanelsContainer.Get());
    panel->SetName("Levels " + world.Name);
    GuiHider* panelHider = panel->GetComponent<GuiHider>();
    if (!panelHider) panelHider = panel->AddComponent<GuiHider>();
    // CreateButtonFrom has just activated the panel, so it is hidden here and stays so until its
    // world is shown.
    panelHider->HideCanvas();
    worldGo->WorldGuiHider = Handle<GuiHider>(panelHider);
    worldGo->unlockWorldPanel = unlockWorldPanel;
    WorkshopUi::SetFirstText(*panel, world.Name);
    // Looked up before the level buttons are added below, so that the first button found belongs
    // to the template and cannot be a level's.
    if (Button* close = panel->GetComponentInChildren<Button>(true))
      Listen(close->onClick, [this] { HideSelection(); });

    // All panels are copies of one template, so a missing path stops the build at the first world.
    Transform* buttonsArea = panel->GetTransform().Find(kLevelButtonsPath);
    if (!buttonsArea)
      throw ProgressError("the level panel template has no " + Quoted(kLevelButtonsPath) +
                          " for the level buttons");
    for (const LevelData& level : world.Levels) {
      SceneObject* levelButton = CreateButtonFrom(scene, *levelTemplate, &buttonsArea->Object());
      levelButton->SetName("Level " + level.Name);
      LevelGO* levelGo = levelButton->GetComponent<LevelGO>();
      if (!levelGo) levelGo = levelButton->AddComponent<LevelGO>();
      levelGo->Name = level.Name;
      levelGo->SetData(level);
      // Only the label uses the display name; the map key, the object name and the requirements
      // stay with Name.
      WorkshopUi::SetFirstText(*levelButton, level.DisplayName.empty() ? level.Name : level.DisplayName);
      levels[level.Name] = Handle<LevelGO>(levelGo);
    }

    // Bars are stored under their world's name, so several bars in one panel share a single
    // remembered value.
    for (Scrollbar* bar : panel->GetComponentsInChildren<Scrollbar>(true))
      levelScrollbars_.emplace_back(world.Name, Handle<Scrollbar>(bar));
  }
  Invoke("SetWorldScroll", kWorldScrollDelay, [this] { SetWorldScroll(); });
}

void LevelProgressGUIManager::SetWorldScroll() {
  // The lists have been laid out and their scroll views listen to their bars by now.
  for (auto& [worldName, handle] : levelScrollbars_) {
    Scrollbar* bar = handle.Get();
    if (!bar) continue;
    const auto stored = SceneSwapData::LevelsScrollValue.find(worldName);
    // The value is set before the listener is added, so restoring it does not write it back. A
    // world with no remembered value starts at 0.
    bar->SetValue(stored != SceneSwapData::LevelsScrollValue.end() ? stored->second : 0.0f);
    // The name is copied into the listener because the list it comes from is cleared below; a
    // reference would dangle.
    Listen(bar->onValueChanged,
           [name = worldName](float value) { SceneSwapData::LevelsScrollValue[name] = value; });
  }
  levelScrollbars_.clear();
  Scrollbar* bar = worldsScrollbar.Get();
  if (!bar) return;
  bar->SetValue(SceneSwapData::WorldScrollValue);
  Listen(bar->onValueChanged, [](float value) { SceneSwapData::WorldScrollValue = value; });
}

void LevelProgressGUIManager::RefreshGUI() {
  // Without a complete set of buttons, requirements could look as if they named nothing, and that
  // error would replace the one from building.
  if (!built_) return;
  try {
    RefreshGUI(PlayerDataPersistence::Instance().GetProgress(), worldsDict, levelsDict);
  } catch (const std::exception& e) {
    Report(e.what());
  }
}

// Runs in a fixed order: records into the buttons, requirements checked, then states set, since
// the states are worked out from the Completed flags in the button records. The lookups use the
// maps given, but the closing step works on worldsDict, so callers pass the members.
void LevelProgressGUIManager::RefreshGUI(const Progress& progress,
                                         std::map<std::string, Handle<WorldGO>, std::less<>>& worlds,
                                         std::map<std::string, Handle<LevelGO>, std::less<>>& levels) {
  // Gives null both for an unknown name and for a button that has gone; the requirement check
  // treats the two alike.
  auto levelButton = [&](std::string_view name) -> LevelGO* {
    const auto it = levels.find(name);
    return it == levels.end() ? nullptr : it->second.Get();
  };
  auto worldButton = [&](std::string_view name) -> WorldGO* {
    const auto it = worlds.find(name);
    return it == worlds.end() ? nullptr : it->second.Get();
  };
  // A button whose name is not in the progress keeps the record it had.
  for (auto& [name, handle] : levels)
    if (LevelGO* level = handle.Get())
      if (const LevelData* record = ProgressRules::FindLevel(progress, name)) level->data = *record;
  for (auto& [name, handle] : worlds)
    if (WorldGO* world = handle.Get())
      if (const WorldData* record = ProgressRules::FindWorld(progress, name)) world->data = *record;

  // Every requirement is checked before any button changes, so a bad one leaves the buttons closed.
  for (const WorldData& world : progress.Worlds) {
    // Passing this check is also what lets the state loops below use the required buttons without
    // testing for null.
    for (const std::string& name : world.UnlockRequirements)
      if (!worldButton(name))
        throw ProgressError("world " + Quoted(world.Name) + " requires " + Quoted(name) +
                            ", which is no world");
    // A level may require a level of another world, because the lookup covers them all.
    for (const LevelData& level : world.Levels)
      for (const std::string& name : level.UnlockRequirements)
        if (!levelButton(name))
          throw ProgressError("level " + Quoted(level.Name) + " requires " + Quoted(name) +
                              ", which is no level");
  }

  const PreferenceIntLookup preferences = PlayerDataPersistence::StoredPreferences();
  for (const WorldData& world : progress.Worlds) {
    WorldGO* worldGo = worldButton(world.Name);
    if (!worldGo) continue;
    const bool bought = ProgressRules::IsWorldBought(world, preferences);
    // A world without requirements counts as unlocked. With two, one completed and one not, the
    // value goes true, true, false.
    bool unlocked = true;
    for (const std::string& name : world.UnlockRequirements)
      unlocked = unlocked && worldButton(name)->data.Completed;
    worldGo->SetUnlockedState(bought, unlocked);
    worldGo->SetData(world);
    for (const LevelData& level : world.Levels) {
      LevelGO* levelGo = levelButton(level.Name);
      if (!levelGo) continue;
      // The world's state comes first: in a world not yet bought, even a level without
      // requirements stays closed.
      bool open = bought && unlocked;
      for (const std::string& name : level.UnlockRequirements)
        open = open && levelButton(name)->data.Completed;
      levelGo->SetUnlockedState(open);
      levelGo->SetData(level);
    }
  }
  // Reached only when nothing above threw, so a message from an earlier failure disappears once a
  // refresh succeeds.
  if (Text* error = errorText.Get()) error->Object().SetActive(false);
  // A world already open stays open, and its purchase panel is brought up to date, since a
  // purchase may be what caused the refresh.
  if (WorldGO* showing = ShowingWorld())
    showing->RefreshUnlockPanel();
  else
    OpenDefaultWorld(progress);
}

// Each choice falls through to the next when its name is empty or has no button, for example when
// the last level is no longer in the progress. With no worlds, nothing is opened.
void LevelProgressGUIManager::OpenDefaultWorld(const Progress& progress) {
  if (!SceneSwapData::LastPlayedLevel.empty())
    if (const auto world = ProgressRules::GetWorldName(progress, SceneSwapData::LastPlayedLevel))
      if (ShowWorld(*world)) return;
  if (!SceneSwapData::LastOpenedWorld.empty() && ShowWorld(SceneSwapData::LastOpenedWorld)) return;
  if (!progress.Worlds.empty()) ShowWorld(progress.Worlds.front().Name);
}

void LevelProgressGUIManager::HideWorldGuis() {
  for (auto& [name, handle] : worldsDict)
    if (WorldGO* world = handle.Get()) world->HideWorldGui();
}

bool LevelProgressGUIManager::ShowWorld(std::string_view worldName) {
  WorldGO* world = World(worldName);
  if (!world) return false;
  world->ShowWorldGui();
  return true;
}

// If several panels are showing, the first by world name is returned, since the map is sorted.
WorldGO* LevelProgressGUIManager::ShowingWorld() const {
  for (const auto& [name, handle] : worldsDict)
    if (WorldGO* world = handle.Get(); world && world->IsWorldGuiShowing()) return world;
  return nullptr;
}

WorldGO* LevelProgressGUIManager::World(std::string_view name) const {
  // The map's std::less<> lets it search by string_view without building a string.
  const auto it = worldsDict.find(name);
  return it == worldsDict.end() ? nullptr : it->second.Get();
}

LevelGO* LevelProgressGUIManager::Level(std::string_view name) const {
  const auto it = levelsDict.find(name);
  return it == levelsDict.end() ? nullptr : it->second.Get();
}

void LevelProgressGUIManager::ShowSelection() {
  // The overlay is shown first, even when building failed, so that the error text in it can be
  // read.
  if (GuiHider* hider = guiHider.Get()) hider->ShowCanvas();
  if (!ShowingWorld()) {
    try {
      if (built_) OpenDefaultWorld(PlayerDataPersistence::Instance().GetProgress());
    } catch (const std::exception& e) {
      Report(e.what());
    }
  }
}

void LevelProgressGUIManager::HideSelection() {
  if (GuiHider* hider = guiHider.Get()) hider->HideCanvas();
}

bool LevelProgressGUIManager::IsShowingSelection() const {
  // Without a hider, as before Start has run, the answer is false.
  const GuiHider* hider = guiHider.Get();
  return hider && hider->IsShowing();
}

}  // namespace sw
