/*
 * Fills a level button from its LevelData and starts the level when it is tapped. SetData
 * refreshes the markers, the pickup text and the reward icon, while SetUnlockedState separately
 * decides whether the button reacts. The button's interactable flag is itself the unlocked state,
 * with no second copy kept here. A tap passes through OnClick to PrepareScene, and the scene
 * loader is called only when the scene can be loaded.
 */
#include "ui/LevelGO.h"

#include <exception>

#include "economy/PlanePicture.h"
#include "economy/WorkshopUi.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/LevelBundleLink.h"
#include "shared/CatalogueRecords.h"
#include "ui/SceneLoader.h"

namespace sw {

SW_REGISTER_COMPONENT(LevelGO)

namespace {
// The markers are optional in a scene, so an unset reference is skipped.
void ShowLevelMarker(const ObjectRef<SceneObject>& ref, bool shown) {
  if (SceneObject* o = ref.Get()) o->SetActive(shown);
}
// The part record of a part reward's button file (for its picture when the file names no icon).
PlanePartData RewardPart(UnlockType type, std::string_view name) {
  switch (type) {
    case UnlockType::Lift:
      return UtilsPersistence::LoadTypeFromJsonFile<LiftPartButtonData>(
                 name, UtilsPersistence::SavedLiftButtonsPath())
          .PlanePartButtonData.PlanePartData;
    case UnlockType::Thrust:
      return UtilsPersistence::LoadTypeFromJsonFile<ThrustPartButtonData>(
                 name, UtilsPersistence::SavedThrustButtonsPath())
          .PlanePartButtonData.PlanePartData;
    case UnlockType::Structural:
      return UtilsPersistence::LoadTypeFromJsonFile<StructuralPartButtonData>(
                 name, UtilsPersistence::SavedStructuralButtonsPath())
          .PlanePartButtonData.PlanePartData;
    case UnlockType::Rudder:
      return UtilsPersistence::LoadTypeFromJsonFile<RudderPartButtonData>(
                 name, UtilsPersistence::SavedRudderButtonsPath())
          .PlanePartButtonData.PlanePartData;
    default:
      // Plane rewards have no single part to draw. ShowIcon keeps them away from this function,
      // and its catch would handle the exception.
      throw RecordError("a plane reward has no part record");
  }
}

}  // namespace

void LevelGO::Reflect(FieldVisitor& v) {
  v("Name", Name);
  v("data", data);
  v("button", button);
  v("completedImage", completedImage);
  v("unlockImage", unlockImage);
  v("unlockArrowImage", unlockArrowImage);
  v("unlockPartIcon", unlockPartIcon);
  v("lockImage", lockImage);
  v("requiredPickupsText", requiredPickupsText);
  v("colorGradient", colorGradient);
}

// The button found is stored in the reference, so the children are searched only until one turns
// up. IsUnlocked reads that reference directly and reports locked while it is unset.
Button* LevelGO::FindButton() {
  if (!button.Get()) button.Set(Object().GetComponentInChildren<Button>(true));
  return button.Get();
}

void LevelGO::Awake() {
  Button* b = FindButton();
  if (!b) {
    Log::Error("level button '" + ObjectRefPath(&Object()) + "' has no Button");
    return;
  }
  SetUnlockedState(false);  // closed until the selection's refresh opens it
}

void LevelGO::OnEnable() {
  // The subscription is kept in tap_ so that OnDisable can end it; enabling again replaces it and
  // one tap is not handled twice.
  if (Button* b = FindButton()) tap_ = b->onClick.Subscribe([this] { OnClick(); }, this);
}

void LevelGO::OnDisable() {
  tap_.Reset();
}

std::string LevelGO::PickupsText(const LevelData& level) {
  return std::to_string(level.PickupsCompleted) + " / " + std::to_string(level.TotalPickups) + " (" +
         std::to_string(level.RequiredPickups) + ")";
}

float LevelGO::PickupsRatio(const LevelData& level) {
  // Guards the division for levels without pickups. The casts below matter too: 3 of 4 gives 0.75,
  // where integer division would give 0.
  if (level.TotalPickups == 0) return 0;
  return static_cast<float>(level.PickupsCompleted) / static_cast<float>(level.TotalPickups);
}

void LevelGO::SetData(const LevelData& newData) {
  data = newData;
  const bool rewards = !data.Unlock.PartName.empty();
  ShowLevelMarker(unlockImage, rewards);
  ShowLevelMarker(unlockArrowImage, rewards);
  if (Image* icon = unlockPartIcon.Get()) icon->Object().SetActive(rewards);
  if (rewards) ShowIcon();
  ShowLevelMarker(completedImage, data.Completed);
  if (Text* pickups = requiredPickupsText.Get()) {
    // With 3 of 4 collected and 2 required, the text is "3 / 4 (2)" and the gradient is read at
    // 0.75. A level without pickups hides the text.
    pickups->Object().SetActive(data.TotalPickups > 0);
    pickups->text = PickupsText(data);
    pickups->color = colorGradient.Evaluate(PickupsRatio(data));
  }
}

void LevelGO::ShowIcon() {
  Image* icon = unlockPartIcon.Get();
  // The type is part of the key because the same name could occur under two reward types.
  const std::string reward = data.Unlock.UnlockType + "/" + data.Unlock.PartName;
  if (!icon || reward == iconShown_) return;  // the file is read once per reward
  // Recorded before loading, so a reward whose icon fails is not read again, nor its warning
  // repeated, at each refresh.
  iconShown_ = reward;
  if (data.Unlock.PartName.empty()) {  // a level that rewards nothing (the tutorials)
    icon->SetTexture(nullptr);
    return;
  }
  try {
    const UnlockType type = data.Unlock.UnlockTypeEnum();
    const std::string name = UtilsPersistence::LoadIconName(type, data.Unlock.PartName);
    // Stays null for a plane reward whose file names no icon, which clears any earlier picture
    // instead of leaving the wrong one.
    std::shared_ptr<Texture> texture;
    if (!name.empty())
      texture = WorkshopUi::LoadIconSprite(name);
    else if (type != UnlockType::PremadePlane && type != UnlockType::RewardedPlane)
      texture = PlanePicture::PartIcon(RewardPart(type, data.Unlock.PartName));  // drawn as the shop draws it
    icon->SetTexture(std::move(texture));
  } catch (const std::exception& e) {
    // A broken reward file costs only the picture; the level itself stays playable.
    icon->SetTexture(nullptr);
    Log::Warning("level '" + Name + "': the icon of its reward cannot be shown: " + e.what());
  }
}

void LevelGO::SetUnlockedState(bool isUnlocked) {
  if (Button* b = FindButton()) b->interactable = isUnlocked;
  ShowLevelMarker(lockImage, !isUnlocked);
}

bool LevelGO::IsUnlocked() const {
  const Button* b = button.Get();
  return b && b->interactable;
}

void LevelGO::OnClick() {
  // The order matters: a locked level must not open a download or raise an error dialog.
  if (!IsUnlocked() || !PrepareScene()) return;
  SceneLoader::LoadSceneWithConfirmation(Name);
}

bool LevelGO::PrepareScene() {
  // Scenes already loadable, whether built in or from a bundle opened earlier, skip the download
  // entirely.
  if (Engine::Get().CanLoadScene(Name)) return true;
  const auto& loadBundle = LevelBundleLink::LoadSceneBundle();
  // Collects the reason for failure and doubles as the result: still empty after the branches
  // below means the scene can be loaded.
  std::string problem;
  if (data.AssetBundleName.empty())
    problem = "its scene is not in the game and no download holds it";
  else if (!loadBundle)
    problem = "its download '" + data.AssetBundleName + "' cannot be opened in this version";
  else
    try {
      loadBundle(data.AssetBundleName);
      // Opening the bundle without an exception does not prove that it contains this scene, so the
      // engine is asked again.
      if (!Engine::Get().CanLoadScene(Name))
        problem = "its download '" + data.AssetBundleName + "' does not hold the level";
    } catch (const std::exception& e) {
      problem = "its download '" + data.AssetBundleName + "' cannot be opened: " + e.what();
    }
  if (problem.empty()) return true;
  // The player sees the display name where there is one, while the log keeps the scene name for
  // tracing.
  const std::string shown = data.DisplayName.empty() ? Name : data.DisplayName;
  Log::Error("level '" + Name + "' cannot be played: " + problem);
  WorkshopUi::Tell(shown + " cannot be played: " + problem + ".");
  return false;
}

}  // namespace sw
