#pragma once
// A level button of the level selection. It stays closed until the selection's refresh opens it
// (its world bought and unlocked, its required levels completed). It shows the level's name, a
// completed marker, the reward it unlocks (marker, arrow and the item's icon) and, for a level
// with pickups, "<best> / <total> (<required>)" coloured by how many were collected.
//
// A tap opens the level scene, asking first when the workshop bill holds unpaid changes (the
// level flies the plane as last paid for). A scene that is not built in is first loaded from the
// level's asset bundle. A scene that cannot be had (no bundle, a broken file) is reported in the
// dialog and the player stays in the workshop; nothing of it is loaded.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "platform/render/Gradient.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

class Button;
class Image;
class SceneObject;
class Text;

class LevelGO : public Component {
 public:
  SW_COMPONENT(LevelGO)

  std::string Name;
  LevelData data;

  ObjectRef<Button> button;  // none: the first button among its children
  ObjectRef<SceneObject> completedImage;
  ObjectRef<SceneObject> unlockImage;
  ObjectRef<SceneObject> unlockArrowImage;
  ObjectRef<Image> unlockPartIcon;
  ObjectRef<SceneObject> lockImage;  // optional: shown while the level cannot be played
  ObjectRef<Text> requiredPickupsText;
  Gradient colorGradient;  // over the share of pickups collected, 0..1

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  // The tap is heard while the button is enabled.
  void OnEnable() override;
  void OnDisable() override;

  void SetData(const LevelData& newData);
  void SetUnlockedState(bool isUnlocked);
  bool IsUnlocked() const;
  void OnClick();
  // The level's scene can be loaded, its download opened first when it is not built in; false
  // (and the player told why) when it cannot be had.
  bool PrepareScene();

  // "{0} / {1} ({2})": best, total, required.
  static std::string PickupsText(const LevelData& level);
  // Best / total, 0 for a level without pickups.
  static float PickupsRatio(const LevelData& level);

 private:
  Button* FindButton();
  void ShowIcon();
  Subscription tap_;
  std::string iconShown_;  // reward whose icon is on the button
};

}  // namespace sw
