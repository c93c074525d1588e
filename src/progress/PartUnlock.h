#pragma once
// Level rewards. The static operations make a rewarded item available in the player's files: they
// set the Unlocked flag of a part-button or premade-plane button file, or copy a rewarded plane
// into the saved planes. The component sits in a level scene and gives the level's reward when
// the level is won.
//
// Reward names (Unlockable.PartName) come from downloadable files: each must be one plain file
// name. Anything with a separator, "..", ':' or a control character is refused with IoError
// before a path is built from it.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

// What the reward display shows of an item: the template (or plane) to create and how far in
// front of the camera.
struct RewardDisplayData {
  std::string templateName;      // part template, or the plane's name for the two plane types
  std::string assetBundleName;   // bundle of the part template; "" = built in (and for planes)
  float displayDistance = 1.5f;  // world units in front of the camera, typically 1 to 3
};

class PartUnlock : public Component {
 public:
  SW_COMPONENT(PartUnlock)

  // Seconds of game time between a won level's unlock and the reward display.
  static constexpr float kDisplayDelay = 1.5f;

  // ---- file operations ----

  // Makes the item available:
  //   Lift, Thrust, Structural, Rudder: sets PlanePartButtonData.Unlocked in the part-button file;
  //   PremadePlane: sets Unlocked in the premade-plane button file;
  //   RewardedPlane: copies SavedPlanes/RewardedPlanes/<name>.json to SavedPlanes/<name>.json,
  //   unless the player already has a saved plane of that name (it may have been changed and
  //   paid for; it is kept).
  // Any extension of `partName` is ignored. Files are replaced atomically. A missing or damaged
  // file throws (IoError, CatalogueFileError, PlaneFileError) and changes nothing.
  static void UnlockPart(UnlockType unlockType, std::string_view partName);

  // The file that holds the item's availability: <name>.json in the saved part-button folder of
  // the kind, the saved premade-plane button folder, or the saved planes folder (RewardedPlane).
  static std::string GetJsonFilePath(UnlockType unlockType, std::string_view partName);

  // `partName` without its extension ("L_Wing.json" -> "L_Wing"). Throws IoError for a name that
  // is not one plain file name.
  static std::string RewardFileName(std::string_view partName);

  // "New Plane: <name>" (RewardedPlane), "Plane Shop: <PlaneName of the button file>"
  // (PremadePlane), otherwise "Unlocked Part: <name>". Reads the premade-plane button file.
  static std::string GetRewardText(UnlockType unlockType, std::string_view partName);

  // Parts: the button file's TemplateName, AssetBundleName and DisplayCameraDistance.
  // PremadePlane: the button file's PlaneName and DisplayCameraDistance. RewardedPlane: the
  // rewarded plane file's presentation PlaneName and DisplayCameraDistance.
  static RewardDisplayData GetPartDisplayData(UnlockType unlockType, std::string_view partName);

  // ---- the level scene's reward ----

  // Before its first frame: listens for LevelEndedEvent and reads the reward of the level named
  // like the active scene. A level already completed, one that rewards nothing, or one that the
  // progress does not list leaves nothing to do: the component destroys its own object.
  void Start() override;

  // LevelEndedEvent: when the level was won, the reward is unlocked at once and shown
  // kDisplayDelay seconds later. A lost level changes nothing. The reward is given once.
  void UnlockAfterDelay(bool levelCompleted);

  // Announces the reward on UnlockDisplayRequested; the display (sound, particles, text and the
  // turning item in front of the camera) listens there.
  void DisplayUnlockedPart();

  // Raised by DisplayUnlockedPart with this component, whose fields say what to show.
  Event<PartUnlock&> UnlockDisplayRequested;

  // The level's reward, read when the component starts.
  UnlockType unlockType = UnlockType::Lift;
  std::string partName;                    // without extension
  std::string rewardText;                  // see GetRewardText; "" when the lookup failed
  std::string templateName;                // see RewardDisplayData
  std::string assetBundleName;             // see RewardDisplayData
  float displayDistanceFromCamera = 1.5f;  // world units

 private:
  bool rewardGiven_ = false;
};

}  // namespace sw
