/*
 * Builds a level's plane list from copies of a template button and loads the plane whose button is
 * clicked. Start fills offered_ and saved_ as parallel lists, and the index captured by each click
 * reads both. Visibility works on two levels, both through canvas groups: Update shows or hides
 * the whole panel, while the tab and Choose unfold or fold the entries.
 */
#include "tutorials/TossPlaneChoice.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(TossPlaneChoice)

namespace {

// The saved planes' names, sorted: SavedPlanes/<name>.json in the data folder.
std::vector<std::string> SavedPlaneNamesForChoice() {
  std::vector<std::string> names;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and Start then falls back to the premade planes.
  std::error_code error;
  const std::filesystem::path folder = GlobalNames::SavedPlanesPath(PersistentDirectory::Path());
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error) || entry.path().extension() != ".json") continue;
    // "Glider2.json" gives "Glider2", while "old-1.json" is dropped for its hyphen.
    const std::string name = entry.path().stem().string();
    // Plane names are letters and digits; anything else in the folder is no saved plane.
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); }))
      continue;
    names.push_back(name);
  }
  // Directory order is unspecified; sorting keeps the buttons in a steady order.
  std::sort(names.begin(), names.end());
  return names;
}

// Hides without deactivating: the object stays active, so TutorialSteps::ButtonsBelow still finds
// a folded entry, but it is not drawn and takes no input.
void SetGroupShown(CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.f : 0.f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

}  // namespace

void TossPlaneChoice::Start() {
  offered_ = SavedPlaneNamesForChoice();
  // The two sources are not mixed: one saved plane is enough to leave out all premade ones.
  saved_.assign(offered_.size(), true);
  if (offered_.empty()) {
    offered_ = premadePlanes;
    saved_.assign(offered_.size(), false);
  }
  const SceneObject* prototype = entryTemplate.Get();
  Scene* scene = GetScene();
  if (!prototype || !scene) {
    Log::Warning("The plane list has no button to copy");
  } else {
    for (std::size_t i = 0; i < offered_.size(); ++i) {
      SceneObject* button = scene->Instantiate(*prototype, &GetTransform(), false);
      button->SetName("Plane " + offered_[i]);
      button->SetActive(true);
      // The first copy already sits one step from the template's position: with the default 84,
      // the offsets are 84, 168, 252.
      if (auto* rect = button->GetComponent<RectTransform>())
        rect->anchoredPosition.y += entryStep * static_cast<float>(i + 1);
      for (Text* text : button->GetComponentsInChildren<Text>(true)) text->text = offered_[i];
      CanvasGroup* group = button->GetComponent<CanvasGroup>();
      if (!group) group = button->AddComponent<CanvasGroup>();
      SetGroupShown(group, false);
      entries_.push_back({button->GetHandle(), Handle<CanvasGroup>(group)});
      if (auto* b = button->GetComponent<Button>())
        clicks_.push_back(b->onClick.Subscribe([this, i] { Choose(i); }, this));
    }
  }
  if (Selectable* t = tab.Get())
    tabPress_ = t->onPointerDown.Subscribe([this] { ShowList(!listShown_); }, this);
  // With no object to wait for, the panel shows now and Update has nothing to do.
  SetGroupShown(panelGroup.Get(), showWhenActive.empty());
}

// Unlike the tutorial's start, an object that is not found counts as not shown and keeps the panel
// hidden. The group is written only when its state changes.
void TossPlaneChoice::Update() {
  if (showWhenActive.empty()) return;
  const SceneObject* shown = GetScene() ? GetScene()->Find(showWhenActive, true) : nullptr;
  const bool visible = shown && shown->ActiveInHierarchy();
  CanvasGroup* group = panelGroup.Get();
  if (group && (group->alpha > 0) != visible) SetGroupShown(group, visible);
}

void TossPlaneChoice::OnDestroy() {
  clicks_.clear();
  tabPress_.Reset();
}

void TossPlaneChoice::ShowList(bool shown) {
  listShown_ = shown;
  for (const Entry& e : entries_) SetGroupShown(e.group.Get(), shown);
}

bool TossPlaneChoice::Choose(std::size_t index) {
  if (index >= offered_.size()) return false;
  // The list folds before loading, so it closes even when the load fails.
  ShowList(false);
  const SceneObject* spawn = GetScene() ? GetScene()->Find(spawnPoint, true) : nullptr;
  // Without a spawn point the plane is put at the origin.
  const Vec2 at = spawn ? Vec2(spawn->GetTransform().Position()) : Vec2(0);
  try {
    PlaneTreePersistence& planes = PlaneTreePersistence::Instance();
    const SceneObject* plane = saved_[index] ? planes.LoadSavedPlane(offered_[index], at, true)
                                             : planes.LoadPremadePlane(offered_[index], at, true);
    return plane != nullptr;
  } catch (const std::exception& e) {
    Log::Error("The plane '" + offered_[index] + "' could not be loaded: " + e.what());
    return false;
  }
}

}  // namespace sw
