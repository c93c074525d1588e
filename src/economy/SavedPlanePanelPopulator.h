#pragma once
// The list of the player's saved planes: one button per plane file in SavedPlanes (sorted by the
// plane's name), with its icon and name. A tap loads the plane as the active plane at the spawn
// point, after a warning when the active plane has unpaid changes.
//
// Before its first frame it builds the list, takes the spawn point (a new object "SpawnPos1234" at
// the origin when none is set) and, in the "Workshop" scene, brings back the last plane
// (LastPlaneTracker). The list is rebuilt whenever a plane is saved or deleted. A plane file that
// cannot be read is left out of the list, with a line in the log: one damaged file does not hide
// the others. An entry with a child "Share" (a button) shares its plane as one file.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;

class SavedPlanePanelPopulator : public Component {
 public:
  SW_COMPONENT(SavedPlanePanelPopulator)

  ObjectRef<SceneObject> savedPlaneButtonsView;  // parent of the buttons
  ObjectRef<SceneObject> planeButton;            // template: child 1 the icon, first text the name
  ObjectRef<SceneObject> spawnPosition;          // where loaded planes appear
  ObjectRef<SceneObject> emptyListHint;          // optional: shown while there is no saved plane

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void LoadButtonsAndPopulateView();
  SceneObject* AddButtonToView(SceneObject& buttonContainer,
                               const PlanePresentationData& planePresentationData);
  void RefreshView();
  void ShowConfirmationDialog(const std::string& planeName);
  // The entry's "Share" button: writes Shared/<name>.skyplane (PlaneSharing) and tells where.
  static void Share(const std::string& planeName);

  // The buttons in the list now, in order (for tests and tutorials).
  std::vector<SceneObject*> Buttons() const;

 private:
  void Load(const std::string& planeName, bool withRotation);
  std::vector<Subscription> clicks_;
};

}  // namespace sw
