#pragma once
// The plane list of the toss tutorial's level: a "My planes" tab and, beside it under the same
// parent, one button per plane the player has saved (the level's premade planes when there are
// none). The buttons are there from the start but hidden until the tab is pressed; a button
// loads its plane at the level's spawn point as the active plane, to be thrown, and folds the
// list away again. The whole panel shows only while `showWhenActive` (the level's HUD) does.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/ui/CanvasGroup.h"

namespace sw {

class Selectable;
class SceneObject;

class TossPlaneChoice : public Component {
 public:
  SW_COMPONENT(TossPlaneChoice)

  ObjectRef<Selectable> tab;                       // the "My planes" tab, a child of this object
  ObjectRef<SceneObject> entryTemplate;            // a plane button (inactive, outside this object) to copy
  ObjectRef<CanvasGroup> panelGroup;               // the whole panel, hidden until `showWhenActive` shows
  std::string showWhenActive;                      // "" = shown at once
  std::string spawnPoint = "SpawnPoint";           // where the chosen plane is put
  std::vector<std::string> premadePlanes{"Dart"};  // offered when the player has no saved plane
  float entryStep = 84;                            // canvas units from one button to the next, downwards

  void Reflect(FieldVisitor& v) override {
    v("tab", tab);
    v("entryTemplate", entryTemplate);
    v("panelGroup", panelGroup);
    v("showWhenActive", showWhenActive);
    v("spawnPoint", spawnPoint);
    v("premadePlanes", premadePlanes);
    v("entryStep", entryStep);
  }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The planes offered, in the order of their buttons: saved planes by name, else the premade.
  const std::vector<std::string>& Offered() const { return offered_; }
  bool ListShown() const { return listShown_; }
  void ShowList(bool shown);
  // Loads the plane of the button at `index` as the active plane; false when it could not be.
  bool Choose(std::size_t index);

 private:
  struct Entry {
    Handle<SceneObject> object;
    Handle<CanvasGroup> group;
  };
  std::vector<std::string> offered_;
  std::vector<bool> saved_;  // per offered plane: from the saved planes (else premade)
  std::vector<Entry> entries_;
  std::vector<Subscription> clicks_;
  Subscription tabPress_;
  bool listShown_ = false;
};

}  // namespace sw
